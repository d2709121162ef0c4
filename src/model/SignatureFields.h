#pragma once

#include "model/Signature.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace inkvane {

// One person's details: field name to value, e.g. "Job Title" to "Editor".
using FieldValues = std::map<std::string, std::string>;

// Fields in a template: `{{Field Name}}` in an entry's text or link, or in
// the logo's link, stands for that person's value. `\{{` writes a literal
// "{{". Names match whatever their case and surrounding blanks. Values are
// plain text; they are put in as they stand and never read again for
// fields, and the generator escapes them and checks the links they make
// like any other.
class SignatureFields {
public:
    // The field names the signature uses, each once, in the order they
    // first appear (logo link, then entries in their stored order).
    static std::vector<std::string> namesIn(const Signature& signature);

    // The signature of one person. An entry holding a field that has no
    // value (missing or blank) is dropped, and with it what would dangle:
    // a row whose every field entry went loses its labels and separators,
    // and a separator left at a row's edge or beside another one goes. The
    // row's spacing and divider stay with the entries that remain. A logo
    // link with a field without a value makes no link.
    static Signature filled(const Signature& templateSignature, const FieldValues& values);

    // A text with its fields replaced; none when one of them has no value.
    static std::optional<std::string> filledText(std::string_view text, const FieldValues& values);
    static bool hasFields(std::string_view text);

    // What names are compared by: lower case, blanks trimmed and single.
    static std::string nameKey(std::string_view name);
    // Whether `name` can stand between "{{" and "}}".
    static bool isFieldName(std::string_view name);
};

}  // namespace inkvane
