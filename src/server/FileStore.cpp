/*
 * Keeps stored objects as a database row plus a file of bytes, and orders its steps so that a row
 * does not name a file that is missing. A put writes the new file first, commits the row, and then
 * removes the file it replaced; a removal deletes the row before the file. A failure in between
 * can therefore leave an unused file behind, which sweepUnreferenced() collects later. Listing and
 * folder removal work on ranges of sorted names.
 */
#include "server/FileStore.h"

#include "core/FileText.h"
#include "server/ApiError.h"
#include "server/Crypto.h"
#include "server/HttpExchange.h"
#include "server/TimeText.h"

#include <system_error>

namespace inkvane {
namespace {

// readObject() reads these columns by position, so the order here and the indexes there must
// change together.
constexpr const char* objectColumns =
    "name, blob, content_type, size, md5_hash, generation, download_tokens, custom_metadata, time_created, "
    "updated";

StoredObject readObject(const Statement& row)
{
    StoredObject object;
    object.name = row.text(0);
    object.blob = row.text(1);
    object.contentType = row.text(2);
    object.size = row.integer(3);
    object.md5Hash = row.text(4);
    object.generation = row.integer(5);
    object.downloadTokens = row.text(6);
    // put() stores empty metadata as NULL, and a NULL here leaves the default empty object in
    // place.
    if (auto custom = row.optionalText(7)) {
        object.customMetadata = nlohmann::json::parse(*custom);
    }
    object.timeCreated = row.integer(8);
    object.updated = row.integer(9);
    return object;
}

std::optional<StoredObject> findObject(Connection& connection, const std::string& name)
{
    auto query = connection.prepare(std::string("SELECT ") + objectColumns + " FROM objects WHERE name = ?1");
    query.bind(1, name);
    if (!query.step()) {
        return std::nullopt;
    }
    return readObject(query);
}

// Uploaded images are private to the server's user, like the database.
constexpr auto ownerOnlyFolder = std::filesystem::perms::owner_all;
constexpr auto ownerOnlyFile = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// Permissions are set in a step of their own, so a folder that already existed is narrowed too.
// Parent folders created on the way are not touched.
void createOwnerOnlyFolder(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, ownerOnlyFolder, std::filesystem::perm_options::replace);
}

// The smallest text above every text that starts with `prefix`; empty when
// there is none.
std::string prefixEnd(std::string prefix)
{
    // A last byte of 0xff cannot be raised, so it is dropped and the byte before it is raised
    // instead: "ab" followed by 0xff becomes "ac", and "img/" becomes "img0". The casts are needed
    // because char may be signed.
    while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xff) {
        prefix.pop_back();
    }
    if (!prefix.empty()) {
        prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
    }
    return prefix;
}

}  // namespace

FileStore::FileStore(Database& database, std::filesystem::path blobFolder)
    : m_database(database)
    , m_blobFolder(std::move(blobFolder))
{
    createOwnerOnlyFolder(m_blobFolder);
    // Folders made by earlier versions were open to everyone.
    for (const auto& entry : std::filesystem::directory_iterator(m_blobFolder)) {
        if (entry.is_directory()) {
            std::filesystem::permissions(entry.path(), ownerOnlyFolder, std::filesystem::perm_options::replace);
        }
    }
}

// Spreads the files over subfolders named after the first two characters, so a blob "3fa9" would
// lie at "3f/3fa9".
std::filesystem::path FileStore::blobPath(const std::string& blob) const
{
    return m_blobFolder / blob.substr(0, 2) / blob;
}

void FileStore::removeBlob(const std::string& blob) const
{
    // Passing an error code keeps a failed removal from raising, as by then the row change is
    // already settled. The file that stays behind is left to the sweep.
    std::error_code ignored;
    std::filesystem::remove(blobPath(blob), ignored);
}

std::optional<StoredObject> FileStore::find(const std::string& name)
{
    auto connection = m_database.connection();
    return findObject(*connection, name);
}

StoredObject FileStore::put(const std::string& name, const std::string& bytes, const std::string& contentType,
                            const nlohmann::json& customMetadata, std::optional<std::int64_t> ifGenerationMatch,
                            const PutCheck& check)
{
    StoredObject object;
    object.name = name;
    // A fresh name for each put means the bytes of an existing object are not overwritten while
    // its row still refers to them.
    object.blob = Crypto::randomHex(16);
    object.contentType = contentType;
    object.size = static_cast<std::int64_t>(bytes.size());
    object.md5Hash = Crypto::base64(Crypto::md5(bytes));
    object.customMetadata = customMetadata;
    object.updated = TimeText::nowMicros();
    // The time of the write serves as the generation, which leaves 0 free to mean that no object
    // exists.
    object.generation = object.updated;
    createOwnerOnlyFolder(blobPath(object.blob).parent_path());
    // Must come before the transaction: once the row is committed, a reader may look for the file
    // at once.
    FileText::writeAtomically(blobPath(object.blob), bytes, ownerOnlyFile);

    std::optional<StoredObject> replaced;
    try {
        replaced = m_database.write([&](Connection& connection) {
            auto previous = findObject(connection, name);
            // With no existing object the generation counts as 0. So a wanted 0 passes for a new
            // name and fails with 412 for an existing one, and a wanted 5 fails for a new name.
            // The lookup shares the transaction with the insert, so the answer still holds when
            // the row is written.
            if (ifGenerationMatch && *ifGenerationMatch != (previous ? previous->generation : 0)) {
                throw ApiError::storage(412, "At least one of the pre-conditions you specified did not hold.");
            }
            // A replacement also starts with a new creation time; of the old object just the
            // download tokens carry over.
            object.timeCreated = object.updated;
            object.downloadTokens = previous ? previous->downloadTokens : Crypto::randomHex(16);
            if (check) {
                // Runs after the remaining fields are set, so the check sees the object as it will
                // be stored. Raising here skips the insert and leads to the catch below.
                check(connection, previous ? &*previous : nullptr, object);
            }
            connection
                .prepare("INSERT OR REPLACE INTO objects (name, blob, content_type, size, md5_hash, generation, "
                         "download_tokens, custom_metadata, time_created, updated) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
                .bind(1, object.name)
                .bind(2, object.blob)
                .bind(3, object.contentType)
                .bind(4, object.size)
                .bind(5, object.md5Hash)
                .bind(6, object.generation)
                .bind(7, object.downloadTokens)
                .bindOptional(8, object.customMetadata.empty() ? std::optional<std::string>()
                                                       : std::optional(object.customMetadata.dump()))
                .bind(9, object.timeCreated)
                .bind(10, object.updated)
                .run();
            return previous;
        });
    } catch (...) {
        // No row names the new file after a failed write, so it is removed before the error goes
        // on to the caller.
        removeBlob(object.blob);
        throw;
    }
    // Waits until the write has returned, because a transaction that failed would leave the old
    // row in need of these bytes.
    if (replaced) {
        removeBlob(replaced->blob);
    }
    return object;
}

bool FileStore::remove(const std::string& name)
{
    // The lambda hands the deleted object out, as its blob name is needed after the row is gone.
    const auto removed = m_database.write([&](Connection& connection) {
        auto object = findObject(connection, name);
        if (object) {
            connection.prepare("DELETE FROM objects WHERE name = ?1").bind(1, name).run();
        }
        return object;
    });
    if (removed) {
        removeBlob(removed->blob);
    }
    return removed.has_value();
}

std::vector<std::string> FileStore::removeFolderRows(Connection& connection, const std::string& folder)
{
    // Names in the folder lie between "folder/" and "folder0", '0' following '/'.
    auto query = connection.prepare("SELECT blob FROM objects WHERE name >= ?1 || '/' AND name < ?1 || '0'");
    // For the folder "users/a" the range runs from "users/a/" up to "users/a0". It takes in
    // "users/a/1.png" but not "users/ab/1.png", since 'b' sorts after '0'. The blob names are
    // collected before the delete below, which would lose them.
    query.bind(1, folder);
    std::vector<std::string> blobs;
    while (query.step()) {
        blobs.push_back(query.text(0));
    }
    connection.prepare("DELETE FROM objects WHERE name >= ?1 || '/' AND name < ?1 || '0'").bind(1, folder).run();
    return blobs;
}

void FileStore::removeBlobs(const std::vector<std::string>& blobs) const
{
    for (const auto& blob : blobs) {
        removeBlob(blob);
    }
}

std::unordered_set<std::string> FileStore::referencedBlobs()
{
    auto connection = m_database.connection();
    auto query = connection->prepare("SELECT blob FROM objects");
    std::unordered_set<std::string> blobs;
    while (query.step()) {
        blobs.insert(query.text(0));
    }
    return blobs;
}

FileStore::Sweep FileStore::sweepUnreferenced(std::chrono::seconds settled)
{
    // The files are listed before the names are read, so a blob committed
    // meanwhile is among the names.
    const auto settledBefore = std::filesystem::file_time_type::clock::now() - settled;
    std::vector<std::filesystem::path> candidates;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_blobFolder)) {
        // Skips recent files, since a put() elsewhere may have written its bytes and not yet
        // committed the row.
        if (entry.is_regular_file() && entry.last_write_time() < settledBefore) {
            candidates.push_back(entry.path());
        }
    }
    const auto referenced = referencedBlobs();
    Sweep sweep;
    for (const auto& candidate : candidates) {
        // Rows hold the bare blob name, so the file name is compared without its subfolder.
        if (referenced.contains(candidate.filename().string())) {
            continue;
        }
        std::error_code sizeError;
        std::error_code removeError;
        // Read before the removal, when the file still exists. If the size cannot be read, the
        // file is still counted but adds no bytes.
        const auto size = std::filesystem::file_size(candidate, sizeError);
        if (std::filesystem::remove(candidate, removeError)) {
            ++sweep.files;
            sweep.bytes += sizeError ? 0 : size;
        }
    }
    return sweep;
}

std::string FileStore::bytesOf(const StoredObject& object) const { return FileText::read(blobPath(object.blob)); }

bool FileStore::hasDownloadToken(const StoredObject& object, const std::string& token)
{
    // An object without tokens yields one empty candidate in the loop below, which an empty token
    // would match.
    if (token.empty()) {
        return false;
    }
    std::size_t start = 0;
    while (start <= object.downloadTokens.size()) {
        const auto comma = object.downloadTokens.find(',', start);
        // Cuts out one token at a time: "ab,cd" gives "ab", then `start` is 3 and the missing
        // comma makes the rest, "cd", the last candidate.
        const auto candidate = std::string_view(object.downloadTokens)
                                   .substr(start, comma == std::string::npos ? comma : comma - start);
        if (Crypto::constantTimeEquals(candidate, token)) {
            return true;
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return false;
}

FileStore::Listing FileStore::list(const std::string& prefix, const std::string& delimiter, std::size_t maxResults,
                                   const std::string& pageToken)
{
    auto connection = m_database.connection();
    const std::string end = prefixEnd(prefix);
    auto query = connection->prepare(
        "SELECT name FROM objects WHERE name >= ?1 AND name > ?2 AND (?3 = '' OR name < ?3) ORDER BY name");
    // An empty page token lets the listing start at the prefix, and an empty end drops the upper
    // bound.
    query.bind(1, prefix).bind(2, pageToken).bind(3, end);
    Listing listing;
    std::string lastReturned;
    while (query.step()) {
        const std::string name = query.text(0);
        // A page that ended on a rolled-up prefix resumes after all of it.
        if (!pageToken.empty() && !delimiter.empty() && pageToken.ends_with(delimiter)
            && name.starts_with(pageToken)) {
            // After the token "a/" the query still yields "a/1" and "a/2", which sort behind it;
            // without the skip "a/" would be listed again.
            continue;
        }
        std::string entry = name;
        bool isPrefix = false;
        if (!delimiter.empty()) {
            // The search starts behind the prefix, so delimiters within it do not count. With
            // prefix "img/" and delimiter "/", "img/2024/x.png" is rolled up to "img/2024/", while
            // "img/y.png" stays an item.
            const auto cut = name.find(delimiter, prefix.size());
            if (cut != std::string::npos) {
                entry = name.substr(0, cut + delimiter.size());
                isPrefix = true;
            }
        }
        // Names arrive sorted, so those sharing a rolled-up prefix follow one another and
        // comparing with the last prefix is enough.
        if (isPrefix && !listing.prefixes.empty() && listing.prefixes.back() == entry) {
            continue;
        }
        // Tested when a further entry turns up, not when the page fills. With a maximum of 2, the
        // names a, b, c give the token "b", while a and b alone give none. Prefixes and items
        // count together.
        if (listing.prefixes.size() + listing.items.size() == maxResults) {
            listing.nextPageToken = lastReturned;
            break;
        }
        (isPrefix ? listing.prefixes : listing.items).push_back(entry);
        lastReturned = entry;
    }
    return listing;
}

std::string FileStore::downloadAddress(const StoredObject& object, const std::string& publicUrl,
                                       const std::string& bucket)
{
    // With a single token there is no comma, and substr then takes the whole text.
    const std::string token = object.downloadTokens.substr(0, object.downloadTokens.find(','));
    return publicUrl + "/v0/b/" + HttpExchange::percentEncode(bucket) + "/o/" + HttpExchange::percentEncode(object.name)
        + "?alt=media&token=" + token;
}

}  // namespace inkvane
