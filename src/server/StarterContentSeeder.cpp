/*
 * Writes the starter images and templates into the backend and reports what happened to each. A
 * ledger remembers the version of every item written here; an item is replaced only while its
 * current version still equals the remembered one. A stamp over the content and the public
 * addresses short-circuits a run that has nothing new to do. Images go first, because the
 * templates are filled with download addresses looked up from the stored objects.
 */
#include "server/StarterContentSeeder.h"

#include "model/FirestoreValueCodec.h"
#include "server/ApiError.h"
#include "server/Crypto.h"
#include "server/FirestoreValue.h"
#include "server/SeedLedger.h"
#include "server/ServerContext.h"
#include "server/TimeText.h"

namespace inkvane {
namespace {

constexpr const char* templateCollection = "signatureTemplates/";

// Raised inside a put's transaction when the object it would replace is not
// the seeder's own.
struct NotSeededHere : std::exception {
    const char* what() const noexcept override { return "published by someone else"; }
};

}  // namespace

StarterContentSeeder::StarterContentSeeder(ServerContext& context, std::string publicUrl)
    : m_context(context)
    , m_publicUrl(std::move(publicUrl))
{
}

StarterContentSeeder::Report StarterContentSeeder::seed(const StarterContent& content)
{
    Report report;
    const std::string stamp = stampOf(content);
    if (SeedLedger::stamp(*m_context.database.connection()) == stamp) {
        report.upToDate = true;
        return report;
    }
    // Images first: the templates name their download addresses.
    for (const auto& image : content.images()) {
        count(report, seedImage(image));
    }
    for (const auto& starter : content.templates()) {
        count(report, seedTemplate(starter));
    }
    // The stamp is set only after every item was handled. A run that ends in an exception leaves
    // the old stamp, so the next one goes through all items again and finds the finished ones
    // unchanged.
    m_context.database.write([&](Connection& connection) { SeedLedger::setStamp(connection, stamp); });
    return report;
}

std::string StarterContentSeeder::stampOf(const StarterContent& content) const
{
    // The public URL and the bucket are part of the stamp because they are part of the download
    // addresses inside the templates. Moving the server to another address thus triggers a new
    // run.
    return Crypto::sha256Hex(content.digest() + '\n' + m_publicUrl + '\n' + m_context.options.bucket);
}

void StarterContentSeeder::count(Report& report, Outcome outcome)
{
    switch (outcome) {
    case Outcome::Created: ++report.created; break;
    case Outcome::Updated: ++report.updated; break;
    case Outcome::Unchanged: ++report.unchanged; break;
    case Outcome::Kept: ++report.kept; break;
    }
}

StarterContentSeeder::Outcome StarterContentSeeder::seedImage(const StarterImage& image)
{
    const auto existing = m_context.files.find(image.objectName);
    // Equal bytes count as unchanged whoever published them, and no ledger entry is made. If the
    // starter image changes later, an object without an entry is still treated as someone else's.
    if (existing && existing->md5Hash == Crypto::base64(Crypto::md5(image.bytes))) {
        return Outcome::Unchanged;
    }
    const std::string key = SeedLedger::objectKey(image.objectName);
    const auto onlyOurOwn = [&](Connection& connection, const StoredObject* replaced, const StoredObject& stored) {
        // No remembered version also differs from any generation, so an object that was never
        // seeded is refused too. When nothing is replaced the check is skipped and the image is
        // stored.
        if (replaced && SeedLedger::version(connection, key) != replaced->generation) {
            throw NotSeededHere();
        }
        // Recorded on the put's own connection, so that the object and its ledger entry belong to
        // the same transaction.
        SeedLedger::record(connection, key, stored.generation);
    };
    try {
        m_context.files.put(image.objectName, image.bytes, "image/png", nlohmann::json::object(), std::nullopt, onlyOurOwn);
    } catch (const NotSeededHere&) {
        return Outcome::Kept;
    }
    return existing ? Outcome::Updated : Outcome::Created;
}

StarterContentSeeder::Outcome StarterContentSeeder::seedTemplate(const StarterTemplate& starter)
{
    const std::string path = templateCollection + starter.id;
    const auto record = StarterContent::withAddresses(
        starter.record, [this](const std::string& objectName) { return downloadAddress(objectName); });
    const nlohmann::json fields = FirestoreValue::normaliseFields(FirestoreValueCodec::toFields(nlohmann::json(record)));
    const auto existing = m_context.documents.get(path);
    // Both sides are compared as dumped text, which is why the fields are normalised above before
    // they are dumped.
    if (existing && existing->fieldsText == fields.dump()) {
        return Outcome::Unchanged;
    }
    const std::string key = SeedLedger::documentKey(path);
    const auto seededVersion = SeedLedger::version(*m_context.database.connection(), key);
    // Ours to write: a template never seeded and not there, or the one we
    // seeded, untouched since. Another's template, or a seeded one that was
    // changed or deleted since, stays as it is.
    const bool ours = existing ? seededVersion == existing->updateTime : !seededVersion;
    if (!ours) {
        return Outcome::Kept;
    }
    DocumentWrite write;
    write.name = DocumentName::parse(path);
    write.fields = fields;
    // The commit repeats what was just seen as a precondition, since the look above happens
    // outside its transaction: the same update time for a replacement, no document for a creation.
    if (existing) {
        write.mustHaveUpdateTime = existing->updateTime;
    } else {
        write.mustExist = false;
    }
    // One time serves as commit time and ledger version. The next run compares that version with
    // the document's update time, so the two must not be taken separately.
    const std::int64_t commitTime = TimeText::nowMicros();
    const auto remember = [&](Connection& connection, const DocumentWrite&, const StoredDocument*,
                              const nlohmann::json*) { SeedLedger::record(connection, key, commitTime); };
    try {
        m_context.documents.commit({write}, remember, commitTime);
    } catch (const ApiError&) {
        return Outcome::Kept;  // changed between the look and the write
    }
    return existing ? Outcome::Updated : Outcome::Created;
}

std::string StarterContentSeeder::downloadAddress(const std::string& objectName) const
{
    const auto object = m_context.files.find(objectName);
    return object ? FileStore::downloadAddress(*object, m_publicUrl, m_context.options.bucket) : std::string();
}

}  // namespace inkvane
