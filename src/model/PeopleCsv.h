#pragma once

#include "model/SignatureFields.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace inkvane {

// A people list that cannot be read; the message names the file and line.
class PeopleCsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One person of a people list: the e-mail address (lower case) and every
// field's value, under the header's names.
struct PersonDetails {
    std::string email;
    FieldValues values;
};

// A people list in CSV (RFC 4180, UTF-8, comma-separated): the first line
// names the fields, one of them the e-mail address ("E-mail", "Email" or
// "Email Address", in any case); each further line is one person. Values
// that hold commas, quotes or line breaks are double-quoted, with quotes
// doubled. Blank lines are skipped and blanks around values dropped.
class PeopleCsv {
public:
    std::vector<std::string> fields;  // in the header's order
    std::vector<PersonDetails> people;

    // Reads the whole list or nothing: throws PeopleCsvError, naming
    // `fileName`, for text that is not UTF-8, malformed quoting, a header
    // without an e-mail column or with an empty or repeated name, a line
    // with more or fewer values than the header, an e-mail address missing
    // or malformed, or a person listed twice.
    static PeopleCsv parse(std::string_view text, const std::string& fileName);

    // The list in the form `parse` reads: every value quoted, lines ending
    // in CRLF, a person's missing values empty.
    std::string text() const;

    // The person with `email` (in any case), or null.
    const PersonDetails* find(std::string_view email) const;

    // Whether `text` can be an e-mail address of the list: one "@" with
    // text on both sides, a dot in the domain, and no blank, control
    // character, slash, backslash or quote, so that it is also a safe file
    // name.
    static bool isPlausibleEmail(std::string_view text);
    // Whether a field of that name holds the e-mail addresses.
    static bool isEmailField(std::string_view name);
};

}  // namespace inkvane
