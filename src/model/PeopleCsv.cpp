/*
 * Turns a CSV text into a checked list of people and writes such a list back as CSV. Reading runs
 * in stages: the encoding check, removal of a byte order mark, splitting by libcsv inside
 * `CsvRecords`, the header, then the people. The first problem throws, so a half-read list never
 * reaches the caller. Field names are compared through `SignatureFields::nameKey` and addresses in
 * lower case, which is also the form `find` looks for.
 */
#include "model/PeopleCsv.h"

#include "core/AsciiText.h"

#include <csv.h>
#include <simdjson.h>

#include <algorithm>
#include <map>
#include <memory>

namespace inkvane {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// The name key already ignores case and outer blanks; dropping blanks, hyphens and underscores as
// well lets one comparison cover the spellings. "E-mail" becomes "email", and "E_Mail Address"
// becomes "emailaddress".
bool PeopleCsv::isEmailField(std::string_view name)
{
    std::string key;
    for (const char c : SignatureFields::nameKey(name)) {
        if (c != ' ' && c != '-' && c != '_') {
            key += c;
        }
    }
    return key == "email" || key == "emailaddress";
}

namespace {

// Drops spaces and tabs at both ends, also those that stood inside the quotes of a quoted value: "
// Ann " is stored as "Ann". Line breaks are kept.
std::string trimmedValue(std::string_view value)
{
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
        value.remove_suffix(1);
    }
    return std::string(value);
}

// The records of a CSV text as libcsv splits them in strict mode, each
// with the line it ends on.
class CsvRecords {
public:
    struct Record {
        std::size_t line = 0;
        std::vector<std::string> values;
    };

    // Does all the work: once the constructor returns, `records` is complete and the parser is no
    // longer used.
    CsvRecords(std::string_view text, const std::string& fileName)
        : m_fileName(fileName)
    {
        if (csv_init(&m_parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
            throw PeopleCsvError(fileName + ": out of memory");
        }
        // The parser's buffers are released when the constructor ends, also when a malformed line
        // throws. A destructor would not do for that, as it does not run for an object whose
        // constructor threw.
        const std::unique_ptr<csv_parser, decltype(&csv_free)> freed(&m_parser, &csv_free);
        readLines(text);
        // Completes a last record that has no line break after it. With CSV_STRICT_FINI, a quote
        // still open at this point is an error instead of being closed silently.
        if (csv_fini(&m_parser, &CsvRecords::onValue, &CsvRecords::onRecordEnd, this) != 0) {
            fail(m_line, "a quoted value is never closed (a \" is missing)");
        }
    }

    std::vector<Record> records;

private:
    void readLines(std::string_view text)
    {
        while (!text.empty()) {
            ++m_line;
            // Without a further line break `find` gives npos, and the minimum picks the last byte
            // instead. "a,b\nc" is cut into 4 bytes and then 1 byte.
            const std::size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
            const std::string_view line = text.substr(0, end);
            // In strict mode libcsv stops at a byte it rejects, so a count below the line's size
            // is the sign of an error.
            if (csv_parse(&m_parser, line.data(), line.size(), &CsvRecords::onValue, &CsvRecords::onRecordEnd, this)
                != line.size()) {
                fail(m_line, "misplaced quote: a value with quotes, commas or line breaks must be all in double "
                             "quotes, with each quote in it doubled");
            }
            text.remove_prefix(end);
        }
    }

    [[noreturn]] void fail(std::size_t line, const std::string& problem) const
    {
        throw PeopleCsvError(m_fileName + ": line " + std::to_string(line) + ": " + problem);
    }

    // libcsv is a C library and passes the object back as a plain pointer. The values gather in
    // `m_values` until the record ends.
    static void onValue(void* value, std::size_t size, void* self)
    {
        auto& records = *static_cast<CsvRecords*>(self);
        records.m_values.emplace_back(static_cast<const char*>(value), size);
    }

    static void onRecordEnd(int, void* self)
    {
        auto& records = *static_cast<CsvRecords*>(self);
        records.records.push_back({records.m_line, std::move(records.m_values)});
        // The vector was moved from; clearing it makes sure that the next record starts without
        // values.
        records.m_values.clear();
    }

    std::string m_fileName;
    csv_parser m_parser{};
    std::size_t m_line = 0;
    std::vector<std::string> m_values;
};

}  // namespace

bool PeopleCsv::isPlausibleEmail(std::string_view text)
{
    const std::size_t at = text.find('@');
    if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos
        || text.size() > 254) {
        return false;
    }
    const std::string_view domain = text.substr(at + 1);
    const std::size_t dot = domain.find('.');
    // `back` needs a domain with at least one character; it is reached only once a dot was found.
    if (dot == 0 || dot == std::string_view::npos || domain.back() == '.') {
        return false;
    }
    return std::none_of(text.begin(), text.end(), [](char c) {
        // As unsigned values, the bytes of non-ASCII letters lie above 0x7f and pass. Where `char`
        // is signed they would be negative and count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f || c == '/' || c == '\\' || c == '"' || c == '<' || c == '>'
            || c == ',' || c == ';';
    });
}

PeopleCsv PeopleCsv::parse(std::string_view text, const std::string& fileName)
{
    if (!simdjson::validate_utf8(text.data(), text.size())) {
        throw PeopleCsvError(fileName + " is not UTF-8 text: save it as \"CSV UTF-8\"");
    }
    // Left in place, the mark would become part of the first field's name, so an e-mail column in
    // first place would not be recognised.
    if (text.starts_with(byteOrderMark)) {
        text.remove_prefix(byteOrderMark.size());
    }
    CsvRecords csv(text, fileName);
    if (csv.records.empty()) {
        throw PeopleCsvError(fileName + " is empty: its first line must name the fields, one of them E-mail");
    }
    const auto fail = [&](std::size_t line, const std::string& problem) {
        throw PeopleCsvError(fileName + ": line " + std::to_string(line) + ": " + problem);
    };

    PeopleCsv list;
    const CsvRecords::Record& header = csv.records.front();
    std::optional<std::size_t> emailColumn;
    std::map<std::string, std::string> seenNames;
    for (std::size_t column = 0; column < header.values.size(); ++column) {
        const std::string name = trimmedValue(header.values[column]);
        if (!SignatureFields::isFieldName(name)) {
            fail(header.line, "field " + std::to_string(column + 1) + " of the header has no usable name (names "
                                  "are not empty and hold no braces or line breaks)");
        }
        // Names are compared by key, so "Job Title" and "job  title" count as the same field.
        if (const auto [earlier, added] = seenNames.emplace(SignatureFields::nameKey(name), name); !added) {
            fail(header.line, "the header names the field \"" + name + "\" twice");
        }
        if (isEmailField(name)) {
            emailColumn = column;
        }
        // Every header column adds exactly one name, so an index into `fields` is also an index
        // into a record's values. `emailColumn` and the loops below rely on that.
        list.fields.push_back(name);
    }
    if (!emailColumn) {
        fail(header.line, "the header has no E-mail field: name the column of e-mail addresses \"E-mail\"");
    }

    std::map<std::string, std::size_t> lineOfEmail;
    for (auto record = csv.records.begin() + 1; record != csv.records.end(); ++record) {
        // This check also keeps the indexing of `record->values` below within bounds.
        if (record->values.size() != list.fields.size()) {
            fail(record->line, "has " + std::to_string(record->values.size()) + " values, but the header names "
                                   + std::to_string(list.fields.size()) + " fields");
        }
        PersonDetails person;
        for (std::size_t column = 0; column < list.fields.size(); ++column) {
            person.values[list.fields[column]] = trimmedValue(record->values[column]);
        }
        // A reference into `person`, so it may be used only until `person` is moved into the list.
        const std::string& email = person.values[list.fields[*emailColumn]];
        if (!isPlausibleEmail(email)) {
            fail(record->line, email.empty() ? "the e-mail address is missing"
                                             : "\"" + email + "\" is not an e-mail address");
        }
        // Only this copy is lowered. The value under the header's name keeps its letters as read,
        // and `text` writes it that way.
        person.email = AsciiText::lowercase(email);
        if (const auto [earlier, added] = lineOfEmail.emplace(person.email, record->line); !added) {
            fail(record->line, person.email + " is listed twice (also on line " + std::to_string(earlier->second)
                                   + ")");
        }
        list.people.push_back(std::move(person));
    }
    return list;
}

std::string PeopleCsv::text() const
{
    std::string text;
    const auto appendLine = [&](const auto& valueAt) {
        for (std::size_t column = 0; column < fields.size(); ++column) {
            const std::string& value = valueAt(column);
            // The first call has no destination and only measures the quoted form; the second
            // writes it. For a"b that is 6 bytes: two outer quotes, two letters and the doubled
            // quote.
            std::string quoted(csv_write(nullptr, 0, value.data(), value.size()), '\0');
            csv_write(quoted.data(), quoted.size(), value.data(), value.size());
            text += (column == 0 ? "" : ",") + quoted;
        }
        text += "\r\n";
    };
    appendLine([&](std::size_t column) -> const std::string& { return fields[column]; });
    // Returned by reference from the lambda below, so it must outlive the call.
    static const std::string none;
    for (const PersonDetails& person : people) {
        appendLine([&](std::size_t column) -> const std::string& {
            const auto value = person.values.find(fields[column]);
            return value == person.values.end() ? none : value->second;
        });
    }
    return text;
}

// A linear search that lowers only the wanted address: people added by other means than `parse`
// need a lower-case `email` to be found. The pointer leads into `people` and is invalid once that
// vector reallocates.
const PersonDetails* PeopleCsv::find(std::string_view email) const
{
    const std::string wanted = AsciiText::lowercase(email);
    const auto found = std::find_if(people.begin(), people.end(), [&](const auto& p) { return p.email == wanted; });
    return found == people.end() ? nullptr : &*found;
}

}  // namespace inkvane
