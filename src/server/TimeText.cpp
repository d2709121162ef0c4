/*
 * Converts between microsecond counts and RFC 3339 text, in both directions through a count of
 * whole days plus the time within the day. rfc3339() splits the count with floorDivide(), so
 * moments before 1970 work too. parseRfc3339() reads the fixed part by position with digitsAt()
 * and hasAt(), then walks through the optional fraction and the zone with a cursor that must end
 * exactly at the end of the text.
 */
#include "server/TimeText.h"

#include <chrono>
#include <cstdio>

namespace inkvane {
namespace {

using namespace std::chrono;

constexpr std::int64_t microsPerSecond = 1'000'000;
constexpr std::int64_t microsPerDay = 86'400 * microsPerSecond;

// Rounds towards negative infinity, where plain division rounds towards zero: -1 over a day's
// microseconds gives -1, not 0.
std::int64_t floorDivide(std::int64_t value, std::int64_t divisor)
{
    return value / divisor - ((value % divisor != 0) && ((value < 0) != (divisor < 0)) ? 1 : 0);
}

// Takes exactly `count` digits, without sign or spaces; none when the text ends too early. Callers
// ask for at most 4 digits, so the int cannot overflow.
std::optional<int> digitsAt(std::string_view text, std::size_t position, std::size_t count)
{
    if (position + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = position; i < position + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// False beyond the end of the text, so callers need no length check. A lower-case "t" or "z" also
// matches.
bool hasAt(std::string_view text, std::size_t position, char expected)
{
    return position < text.size() && (text[position] == expected
                                      || (expected == 'T' && text[position] == 't')
                                      || (expected == 'Z' && text[position] == 'z'));
}

}  // namespace

std::int64_t TimeText::nowMicros()
{
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t TimeText::nowSeconds()
{
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string TimeText::rfc3339(std::int64_t micros)
{
    const std::int64_t days = floorDivide(micros, microsPerDay);
    // Never negative thanks to the floor: -1 becomes day -1 with 86,399,999,999 left, which prints
    // as 1969-12-31T23:59:59.999999Z.
    const std::int64_t inDay = micros - days * microsPerDay;
    const year_month_day date{sys_days{std::chrono::days{days}}};
    const std::int64_t seconds = inDay / microsPerSecond;
    const std::int64_t fraction = inDay % microsPerSecond;
    char text[48];
    int length = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld",
                               static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                               static_cast<unsigned>(date.day()),
                               static_cast<long long>(seconds / 3600),
                               static_cast<long long>(seconds / 60 % 60),
                               static_cast<long long>(seconds % 60));
    // 123456 prints as ".123456", 120000 as ".120", and 0 adds nothing.
    if (fraction % 1000 != 0) {
        length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                                ".%06lld", static_cast<long long>(fraction));
    } else if (fraction != 0) {
        length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                                ".%03lld", static_cast<long long>(fraction / 1000));
    }
    return std::string(text, static_cast<std::size_t>(length)) + "Z";
}

std::optional<std::int64_t> TimeText::parseRfc3339(std::string_view text)
{
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2);
    const auto minute = digitsAt(text, 14, 2);
    const auto second = digitsAt(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || !hasAt(text, 4, '-')
        || !hasAt(text, 7, '-') || !hasAt(text, 10, 'T') || !hasAt(text, 13, ':')
        || !hasAt(text, 16, ':') || *year < 1 || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    const year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                              std::chrono::day{static_cast<unsigned>(*day)}};
    // Catches days that the month lacks, such as 2023-02-29, as well as month 0 or 13.
    if (!date.ok()) {
        return std::nullopt;
    }
    std::size_t position = 19;
    std::int64_t fraction = 0;
    if (hasAt(text, position, '.')) {
        ++position;
        std::size_t digits = 0;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
            // Digits after the sixth are counted but dropped, so ".1234567" gives 123456.
            if (digits < 6) {
                fraction = fraction * 10 + (text[position] - '0');
            }
            ++digits;
            ++position;
        }
        if (digits == 0 || digits > 9) {
            return std::nullopt;
        }
        // Scales a short fraction up to microseconds: ".5" has one digit and becomes 500000.
        for (std::size_t i = digits; i < 6; ++i) {
            fraction *= 10;
        }
    }
    std::int64_t offsetMinutes = 0;
    if (hasAt(text, position, 'Z')) {
        ++position;
    } else if (hasAt(text, position, '+') || hasAt(text, position, '-')) {
        const auto offsetHours = digitsAt(text, position + 1, 2);
        const auto offsetMinutesPart = digitsAt(text, position + 4, 2);
        if (!offsetHours || !offsetMinutesPart || !hasAt(text, position + 3, ':') || *offsetHours > 23
            || *offsetMinutesPart > 59) {
            return std::nullopt;
        }
        // The sign is read before the cursor moves past the six characters of the offset. "-05:30"
        // gives -330.
        offsetMinutes = (*offsetHours * 60 + *offsetMinutesPart) * (text[position] == '-' ? -1 : 1);
        position += 6;
    } else {
        return std::nullopt;
    }
    // Anything left after the zone makes the whole text invalid.
    if (position != text.size()) {
        return std::nullopt;
    }
    const std::int64_t days = sys_days{date}.time_since_epoch().count();
    // Local time is ahead of UTC by the offset, hence the subtraction: 11:00 at +02:00 is 09:00
    // UTC.
    const std::int64_t seconds = days * 86'400 + *hour * 3600 + *minute * 60 + *second - offsetMinutes * 60;
    return seconds * microsPerSecond + fraction;
}

}  // namespace inkvane
