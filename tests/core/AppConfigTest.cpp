/*
 * Checks how the configuration is put together from two files, with the user's values laid over
 * the shipped ones key by key. Keys that are missing, unknown or of the wrong type leave the lower
 * layer in force, and built-in defaults remain when neither file can be used.
 */
#include "core/AppConfig.h"
#include "core/FileText.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace inkvane {
namespace {

TEST(AppConfig, ShippedDefaultsAreCompleteAndUserValuesOverrideKeyByKey)
{
    const testing::TemporaryDirectory directory;
    // One key for each case: a valid override, a number where text is expected, and a key the
    // configuration does not know.
    FileText::writeAtomically(directory / "user.json",
                              R"({"supportEmail": "help@example.org", "placeholderLogoUrl": 7, "unknown": "x"})");

    const AppConfig config =
        AppConfig::loadFrom(std::filesystem::path(INKVANE_SOURCE_DIR) / "config" / "settings.json", directory / "user.json");

    EXPECT_EQ(config.supportEmail, "help@example.org");
    EXPECT_FALSE(config.placeholderLogoUrl.empty()) << "a value of the wrong type is ignored";
    for (const std::string* url : {&config.termsOfUseUrl, &config.privacyPolicyUrl, &config.placeholderLogoUrl}) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(url->rfind("https://", 0), 0U) << *url;
    }
    for (const std::string* url : {&config.creatingTheSignatureTutorialUrl, &config.thunderbirdTutorialUrl,
                                   &config.evolutionTutorialUrl, &config.outlookTutorialUrl,
                                   &config.mailForMacTutorialUrl, &config.gmailTutorialUrl,
                                   &config.office365TutorialUrl, &config.sparkTutorialUrl}) {
        EXPECT_TRUE(url->empty()) << "the shipped guides serve unless an address is set: " << *url;
    }
}

TEST(AppConfig, UnreadableFilesFallBackToBuiltInDefaults)
{
    const testing::TemporaryDirectory directory;
    FileText::writeAtomically(directory / "broken.json", "{ not json");
    // The first file exists but does not parse and the second does not exist, so both kinds of
    // failure are covered at once.
    const AppConfig config = AppConfig::loadFrom(directory / "broken.json", directory / "missing.json");
    EXPECT_EQ(config.supportEmail, AppConfig{}.supportEmail);
}

}  // namespace
}  // namespace inkvane
