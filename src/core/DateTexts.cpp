/*
 * Turns a time point into text in two fixed layouts. Both methods first break the moment down into
 * local calendar fields plus milliseconds, then print the fields by number with snprintf, so the
 * process locale has no say in the result. Only the ISO form uses the milliseconds and the zone
 * offset.
 */
#include "core/DateTexts.h"

#include <cstdio>
#include <ctime>

namespace inkvane {
namespace {

struct LocalTime {
    std::tm fields{};
    int milliseconds = 0;
};

LocalTime localTime(DateTexts::TimePoint moment)
{
    using namespace std::chrono;
    const auto sinceEpoch = moment.time_since_epoch();
    auto seconds = duration_cast<std::chrono::seconds>(sinceEpoch);
    auto millis = duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count();
    // The casts truncate towards zero, so 1 ms before 1970 gives 0 s and -1 ms; borrowing a second
    // makes that -1 s and 999 ms.
    if (millis < 0) {  // moments before 1970 round towards the earlier second
        millis += 1000;
        seconds -= std::chrono::seconds(1);
    }
    LocalTime result;
    const std::time_t time = static_cast<std::time_t>(seconds.count());
    localtime_r(&time, &result.fields);
    result.milliseconds = static_cast<int>(millis);
    return result;
}

std::string offsetText(long offsetSeconds)
{
    if (offsetSeconds == 0) {
        return "Z";
    }
    const char sign = offsetSeconds < 0 ? '-' : '+';
    // The sign is taken off first so that division and remainder work on a positive number: -12600
    // gives 3 and 30, hence "-03:30".
    const long magnitude = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%c%02ld:%02ld", sign, magnitude / 3600, (magnitude / 60) % 60);
    return buffer;
}

}  // namespace

std::string DateTexts::iso8601Text(TimePoint moment)
{
    const LocalTime local = localTime(moment);
    const std::tm& t = local.fields;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, local.milliseconds);
    return buffer + offsetText(t.tm_gmtoff);
}

std::string DateTexts::fileStampText(TimePoint moment)
{
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Binding to a member of the temporary keeps the whole LocalTime alive until the method
    // returns.
    const std::tm& t = localTime(moment).fields;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02d_%02d_%02d_%s_%02d_%04d", t.tm_hour, t.tm_min, t.tm_sec,
                  months[t.tm_mon], t.tm_mday, t.tm_year + 1900);
    return buffer;
}

}  // namespace inkvane
