/*
 * Draws many identifiers from newUuidText, checking the form of each and then that none repeats.
 */
#include "core/Uuid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace inkvane {
namespace {

TEST(Uuid, IsCanonicalUpperCaseVersion4AndFresh)
{
    // The group [89AB] admits only digits whose top two bits are 10, the RFC variant.
    const std::regex canonical("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = newUuidText();
        ASSERT_TRUE(std::regex_match(id, canonical)) << id;
        seen.insert(id);
    }
    // The set drops duplicates, so one repeat would leave 999.
    EXPECT_EQ(seen.size(), 1000U);
}

}  // namespace
}  // namespace inkvane
