#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace inkvane {

// Reads the numbers typed into the editor's form fields. Each reader takes
// the whole text or nothing: no blanks, no units, no locale's separators.
class FormNumberParser {
public:
    // An optional "+" or "-" and one or more decimal digits, within the
    // 64-bit range.
    static std::optional<std::int64_t> wholeNumber(const QString& text);
    // A C-locale decimal literal: an optional sign, digits with an optional
    // "." fraction, an optional exponent. Values that do not fit (infinite)
    // count as unreadable, since they could not be stored.
    static std::optional<double> doubleNumber(const QString& text);
    static std::optional<float> singleNumber(const QString& text);

private:
    static bool isDecimalLiteral(const QString& text);
};

}  // namespace inkvane
