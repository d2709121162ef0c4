/*
 * Picks a two-letter region by trying the setting, then the environment's locale, then the
 * fallback. The first two must yield exactly two letters and come out in upper case, so a setting
 * of "gb" gives "GB".
 */
#include "core/PhoneRegion.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace inkvane {
namespace {

bool isTwoLetterCode(std::string_view text)
{
    return text.size() == 2 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); });
}

std::string upperCase(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper;
}

}  // namespace

std::string PhoneRegion::forUser(const AppConfig& config)
{
    if (isTwoLetterCode(config.phoneRegion)) {
        return upperCase(config.phoneRegion);
    }
    return ofEnvironment().value_or(fallback);
}

std::optional<std::string> PhoneRegion::ofEnvironment()
{
    for (const char* variable : {"LC_ALL", "LC_TELEPHONE", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable that is set and not empty decides, even without a territory: LC_ALL=C
        // with LANG=en_GB gives nothing, and forUser falls back to US.
        if (value && *value) {
            return ofLocaleName(value);
        }
    }
    return std::nullopt;
}

std::optional<std::string> PhoneRegion::ofLocaleName(std::string_view name)
{
    name = name.substr(0, name.find_first_of(".@"));
    const auto underscore = name.find('_');
    // A territory such as the 419 in "es_419" is not two letters and gives nothing.
    if (underscore == std::string_view::npos || !isTwoLetterCode(name.substr(underscore + 1))) {
        return std::nullopt;
    }
    return upperCase(name.substr(underscore + 1));
}

}  // namespace inkvane
