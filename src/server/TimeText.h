#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace inkvane {

// Moments as microseconds since the Unix epoch, and their RFC 3339 texts in
// UTC as the REST protocols write them.
class TimeText {
public:
    static std::int64_t nowMicros();
    // Whole seconds, as tokens carry their times.
    static std::int64_t nowSeconds();
    // "2026-12-15T11:44:34.123456Z"; the fraction has 0, 3 or 6 digits,
    // as few as the value needs.
    static std::string rfc3339(std::int64_t micros);
    // Years 1 to 9999, a fraction of up to 9 digits (cut to microseconds) and
    // "Z" or a "+hh:mm" / "-hh:mm" offset. None when the text is not such.
    static std::optional<std::int64_t> parseRfc3339(std::string_view text);
};

}  // namespace inkvane
