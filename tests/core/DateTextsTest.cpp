/*
 * Compares date texts for fixed moments, because the expected strings depend on the time zone in
 * force. The fixture changes TZ for the whole process and puts the earlier value back after each
 * test.
 */
#include "core/DateTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace inkvane {
namespace {

using namespace std::chrono;

// Runs each test in a fixed time zone and restores the machine's afterwards.
class DateTextsTest : public ::testing::Test {
protected:
    void useTimeZone(const char* zone)
    {
        // The C library may keep using the old zone until tzset reads the variable again.
        setenv("TZ", zone, 1);
        tzset();
    }
    void TearDown() override
    {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Read when the fixture is built, before a test changes TZ; an empty optional means it was
    // unset, which differs from set to empty text.
    std::optional<std::string> saved_ = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

// 2026-12-14 14:05:09.042 UTC
const system_clock::time_point moment = system_clock::time_point(seconds(1797257109)) + milliseconds(42);

TEST_F(DateTextsTest, Iso8601TextCarriesMillisecondsAndOffset)
{
    useTimeZone("UTC");
    EXPECT_EQ(DateTexts::iso8601Text(moment), "2026-12-14T14:05:09.042Z");
    useTimeZone("Europe/Berlin");
    EXPECT_EQ(DateTexts::iso8601Text(moment), "2026-12-14T15:05:09.042+01:00");
    useTimeZone("America/St_Johns");
    // A half-hour offset also exercises the minutes: 14:05 less 3:30 is 10:35.
    EXPECT_EQ(DateTexts::iso8601Text(moment), "2026-12-14T10:35:09.042-03:30");
}

TEST_F(DateTextsTest, FileStampUsesEnglishMonthWhateverTheLocale)
{
    useTimeZone("UTC");
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(DateTexts::fileStampText(moment), "14_05_09_Dec_14_2026");
    unsetenv("LC_ALL");
    EXPECT_EQ(DateTexts::fileStampText(system_clock::time_point(seconds(1772409600))), "00_00_00_Mar_02_2026");
}

TEST_F(DateTextsTest, MomentsBeforeTheEpochRoundToTheEarlierSecond)
{
    useTimeZone("UTC");
    // Cutting towards zero would give second 0; rounding down gives second -1 plus 999
    // milliseconds.
    EXPECT_EQ(DateTexts::iso8601Text(system_clock::time_point(milliseconds(-1))), "1969-12-31T23:59:59.999Z");
}

}  // namespace
}  // namespace inkvane
