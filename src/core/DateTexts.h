#pragma once

#include <chrono>
#include <string>

namespace inkvane {

// Date texts in the fixed "en_US_POSIX" conventions and the machine's time
// zone, so they read the same whatever the user's region or language.
class DateTexts {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", e.g. 2026-12-14T14:05:09.123+01:00
    // (Z for a zero offset).
    static std::string iso8601Text(TimePoint moment);
    // "HH_mm_ss_MMM_dd_yyyy", e.g. 14_05_09_Dec_14_2026.
    static std::string fileStampText(TimePoint moment);
};

}  // namespace inkvane
