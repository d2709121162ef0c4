#pragma once

#include "core/AppConfig.h"

#include <optional>
#include <string>
#include <string_view>

namespace inkvane {

// The region whose national phone number forms count as phone numbers in
// links: the "phoneRegion" setting when it names one, otherwise the
// territory of the user's locale, otherwise US.
class PhoneRegion {
public:
    static constexpr const char* fallback = "US";

    static std::string forUser(const AppConfig& config);
    // The territory of the locale the environment names for telephone
    // formats, in the C library's order (LC_ALL, LC_TELEPHONE), then the
    // number formats a desktop's region setting sets (LC_NUMERIC), then LANG.
    static std::optional<std::string> ofEnvironment();
    // "GB" from "en_GB.UTF-8" or "en_GB@euro"; nothing for "C", "POSIX" or
    // a name without a territory.
    static std::optional<std::string> ofLocaleName(std::string_view name);
};

}  // namespace inkvane
