/*
 * Checks how a phone region is found, first from a single locale name and then from the setting
 * and the environment together. The second part changes process-wide variables, so it runs under a
 * guard that clears them first and restores them at the end.
 */
#include "core/PhoneRegion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace inkvane {
namespace {

struct LocaleNameCase {
    const char* name;
    std::optional<std::string> region;
};

class PhoneRegionOfLocaleName : public ::testing::TestWithParam<LocaleNameCase> {};

TEST_P(PhoneRegionOfLocaleName, IsTheTerritoryInUpperCase)
{
    EXPECT_EQ(PhoneRegion::ofLocaleName(GetParam().name), GetParam().region);
}

// Charset and modifier are cut off and a lower-case territory is raised, so "fr_ca" gives CA.
// Names without a territory, or with one of three letters as in "en_GBR", give no region.
INSTANTIATE_TEST_SUITE_P(
    Names, PhoneRegionOfLocaleName,
    ::testing::Values(LocaleNameCase{"en_GB.UTF-8", "GB"}, LocaleNameCase{"de_DE@euro", "DE"},
                      LocaleNameCase{"fr_ca", "CA"}, LocaleNameCase{"en_IN.utf8@modifier", "IN"},
                      LocaleNameCase{"C", std::nullopt}, LocaleNameCase{"POSIX", std::nullopt},
                      LocaleNameCase{"C.UTF-8", std::nullopt}, LocaleNameCase{"de", std::nullopt},
                      LocaleNameCase{"en_GBR.UTF-8", std::nullopt}, LocaleNameCase{"", std::nullopt}));

// Sets the locale variables for one test and restores them after.
class LocaleEnvironment {
public:
    LocaleEnvironment()
    {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            // An empty optional records that the variable was unset, so the destructor removes it
            // instead of setting it to empty text.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~LocaleEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
        }
    }
    static constexpr const char* names[] = {"LC_ALL", "LC_TELEPHONE", "LC_NUMERIC", "LANG"};

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(PhoneRegion, TheSettingWinsOverTheLocaleWhichWinsOverUs)
{
    // Clears the machine's own locale, which would otherwise decide the first result.
    const LocaleEnvironment environment;
    AppConfig config;
    EXPECT_EQ(PhoneRegion::forUser(config), "US");

    ::setenv("LANG", "en_GB.UTF-8", 1);
    EXPECT_EQ(PhoneRegion::forUser(config), "GB");
    ::setenv("LC_NUMERIC", "de_AT.UTF-8", 1);
    EXPECT_EQ(PhoneRegion::forUser(config), "AT") << "a desktop's region setting";
    ::setenv("LC_TELEPHONE", "fr_CH.UTF-8", 1);
    EXPECT_EQ(PhoneRegion::forUser(config), "CH");
    ::setenv("LC_ALL", "C", 1);
    // "C" carries no territory, and the search does not go on to LC_TELEPHONE, which still says
    // fr_CH, so the US fallback applies.
    EXPECT_EQ(PhoneRegion::forUser(config), "US") << "LC_ALL overrides every other variable";

    config.phoneRegion = "ie";
    EXPECT_EQ(PhoneRegion::forUser(config), "IE");
    config.phoneRegion = "Ireland";
    // Ignoring the setting leads back to the locale, where LC_ALL is still "C", and so to US.
    EXPECT_EQ(PhoneRegion::forUser(config), "US") << "a setting that is no region code is ignored";
}

}  // namespace
}  // namespace inkvane
