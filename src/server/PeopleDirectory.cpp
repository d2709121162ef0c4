/*
 * Moves people's signature details between CSV lists and the database. Details for an email with
 * an account go into that account's user document; the others wait in the awaited_details table,
 * from which they are moved once an account is given them. Both places hold the values in the same
 * JSON map form, so one pair of conversions serves them. Imports add to the values already there
 * and replace those of the same name, and the export joins both sources into one list.
 */
#include "server/PeopleDirectory.h"

#include "model/CompanySignature.h"

#include "server/TimeText.h"
#include "server/UserDocument.h"

#include <map>

namespace inkvane {
namespace {

using json = nlohmann::json;

// A callback for DocumentStore::apply that does nothing, so the server's own writes add no step
// through it.
const auto serverWrite = [](Connection&, const DocumentWrite&, const StoredDocument*, const json*) {};

// The text values of a `details` map value; anything else in it is ignored.
FieldValues valuesOf(const json& mapValue)
{
    FieldValues values;
    const auto fields = mapValue.find("mapValue");
    // A map without "fields" is how mapValueOf writes an empty set, so it reads back as no values
    // and not as an error.
    if (fields == mapValue.end() || !fields->contains("fields")) {
        return values;
    }
    for (const auto& [name, value] : (*fields)["fields"].items()) {
        if (const auto text = value.find("stringValue"); text != value.end() && text->is_string()) {
            values[name] = text->get<std::string>();
        }
    }
    return values;
}

json mapValueOf(const FieldValues& values)
{
    if (values.empty()) {
        return {{"mapValue", json::object()}};
    }
    json fields = json::object();
    for (const auto& [name, value] : values) {
        fields[name] = {{"stringValue", value}};
    }
    return {{"mapValue", {{"fields", std::move(fields)}}}};
}

FieldValues detailsOf(const StoredDocument& userDocument)
{
    // The JSON is kept in a local because the iterator below points into it.
    const json fields = userDocument.fields();
    const auto details = fields.find(CompanySignature::detailsField);
    return details == fields.end() ? FieldValues() : valuesOf(*details);
}

// `current` with the values of `imported`, which replace those of the same
// name in any case.
FieldValues merged(FieldValues current, const FieldValues& imported)
{
    for (const auto& [name, value] : imported) {
        // Erasing first avoids two spellings side by side: "Phone" stored and "phone" imported
        // leave only "phone" with the new value. Names that the import leaves out keep their
        // values.
        std::erase_if(current, [&](const auto& item) {
            return SignatureFields::nameKey(item.first) == SignatureFields::nameKey(name);
        });
        current[name] = value;
    }
    return current;
}

std::optional<std::string> uidOfEmail(Connection& connection, const std::string& email)
{
    auto query = connection.prepare("SELECT uid FROM accounts WHERE email = ?1");
    query.bind(1, email);
    return query.step() ? std::optional(query.text(0)) : std::nullopt;
}

std::optional<FieldValues> awaitedValues(Connection& connection, const std::string& email)
{
    auto query = connection.prepare("SELECT fields FROM awaited_details WHERE email = ?1");
    query.bind(1, email);
    return query.step() ? std::optional(valuesOf(json::parse(query.text(0)))) : std::nullopt;
}

// Merges `values` into the account's details, making its user document as
// a new account's when it has none.
void storeDetails(DocumentStore& documents, Connection& connection, const std::string& uid,
                         const FieldValues& values)
{
    const std::string path = UserDocument::pathOf(uid);
    const auto existing = DocumentStore::find(connection, path);
    DocumentWrite write;
    write.name = DocumentName::parse(path);
    // An existing document contributes only its details to the write, while a new one starts from
    // the complete set of new account fields.
    write.fields = existing ? json::object() : UserDocument::newAccountFields(uid);
    write.fields[CompanySignature::detailsField] =
        mapValueOf(merged(existing ? detailsOf(*existing) : FieldValues(), values));
    if (existing) {
        // The write holds no other field of the existing document, so the mask names the one field
        // it is about. A new document has no mask, as its fields are written as a whole.
        write.updateMask = std::vector<FieldPath>{FieldPath::parse(CompanySignature::detailsField)};
    }
    documents.apply(connection, write, serverWrite, TimeText::nowMicros());
}

}  // namespace

PeopleDirectory::PeopleDirectory(Database& database, DocumentStore& documents)
    : m_database(database)
    , m_documents(documents)
{
}

PeopleDirectory::ImportReport PeopleDirectory::import(const PeopleCsv& list)
{
    // The whole list is handled in one write call, and each person is looked up on that same
    // connection.
    return m_database.write([&](Connection& connection) {
        ImportReport report;
        for (const PersonDetails& person : list.people) {
            if (const auto uid = uidOfEmail(connection, person.email)) {
                storeDetails(m_documents, connection, *uid, person.values);
                report.updated.push_back(person.email);
                continue;
            }
            // Merging with the waiting values lets several imports add up before the account
            // exists. The upsert below can then replace the row as a whole without losing earlier
            // values.
            const FieldValues values = merged(awaitedValues(connection, person.email).value_or(FieldValues()),
                                              person.values);
            connection
                .prepare("INSERT INTO awaited_details (email, fields) VALUES (?1, ?2) "
                         "ON CONFLICT (email) DO UPDATE SET fields = excluded.fields")
                .bind(1, person.email)
                .bind(2, mapValueOf(values).dump())
                .run();
            report.awaited.push_back(person.email);
        }
        return report;
    });
}

void PeopleDirectory::giveAwaitedDetails(const std::string& uid, const std::string& email)
{
    {
        // Looks first on an ordinary connection, so that an account with nothing waiting costs no
        // write. The inner block gives up the connection before the write begins.
        auto connection = m_database.connection();
        if (!awaitedValues(*connection, email)) {
            return;
        }
    }
    m_database.write([&](Connection& connection) {
        // Read again because another caller may have taken or changed the row since the first
        // look.
        const auto values = awaitedValues(connection, email);
        if (!values) {
            return;
        }
        storeDetails(m_documents, connection, uid, *values);
        // Removed in the same write that stores the details, so the row is not handed out a second
        // time.
        connection.prepare("DELETE FROM awaited_details WHERE email = ?1").bind(1, email).run();
    });
}

PeopleCsv PeopleDirectory::exportAll()
{
    // Keyed by email, so the list comes out sorted and has one row per person.
    std::map<std::string, FieldValues> byEmail;
    {
        auto connection = m_database.connection();
        auto accounts = connection->prepare("SELECT uid, email FROM accounts WHERE email IS NOT NULL");
        while (accounts.step()) {
            const auto userDocument = DocumentStore::find(*connection, UserDocument::pathOf(accounts.text(0)));
            // An account without a document or details still gets an entry, and so a row with just
            // its email.
            byEmail[accounts.text(1)] = userDocument ? detailsOf(*userDocument) : FieldValues();
        }
        auto awaited = connection->prepare("SELECT email, fields FROM awaited_details");
        while (awaited.step()) {
            // Runs after the accounts, so an email present in both sources is exported with its
            // awaited values.
            byEmail[awaited.text(0)] = valuesOf(json::parse(awaited.text(1)));
        }
    }
    PeopleCsv list;
    list.fields.push_back("E-mail");
    std::map<std::string, std::string> headerOfKey;
    for (const auto& [email, values] : byEmail) {
        PersonDetails person{email, {{"E-mail", email}}};
        for (const auto& [name, value] : values) {
            // The email already has its own column, filled from the map's key, so a detail of that
            // name would duplicate it.
            if (PeopleCsv::isEmailField(name)) {
                continue;
            }
            // The first spelling met becomes the column header for all. If one person has "Phone"
            // and a later one "phone", emplace returns the existing "Phone" for the second, no
            // column is added, and both values land under "Phone".
            const auto [header, added] = headerOfKey.emplace(SignatureFields::nameKey(name), name);
            if (added) {
                list.fields.push_back(name);
            }
            person.values[header->second] = value;
        }
        list.people.push_back(std::move(person));
    }
    return list;
}

}  // namespace inkvane
