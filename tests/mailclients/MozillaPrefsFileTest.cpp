/*
 * Parses preference text, looks values up and edits single preferences, comparing the results with
 * exact strings. Reading is driven by a table of cases that check both views of a preference, its
 * decoded string and its literal as written. Two further tests cover the way back: encoding a
 * string so that it reads back unchanged, and setting, adding or removing a preference while the
 * surrounding text stays as it was.
 */
#include "mailclients/MozillaPrefsFile.h"

#include <gtest/gtest.h>

namespace inkvane {
namespace {

// `value` and `literal` are separate because a preference can exist without a string value: `true`
// has the literal "true" and no value. An empty `literal` means the preference must not be found.
struct ReadCase {
    const char* name;
    const char* text;
    const char* pref;
    std::optional<std::string> value;  // decoded string value; none when absent or not a string
    const char* literal;
};

class PrefsReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PrefsReadTest, ReadsAsTheApplicationDoes)
{
    const MozillaPrefsFile prefs(GetParam().text);
    EXPECT_EQ(prefs.stringValue(GetParam().pref), GetParam().value);
    const MozillaPrefsFile::Pref* pref = prefs.find(GetParam().pref);
    // Looks at the first character, so an empty literal takes the branch that expects a null
    // pointer.
    if (*GetParam().literal) {
        ASSERT_NE(pref, nullptr);
        EXPECT_EQ(pref->literal, GetParam().literal);
    } else {
        EXPECT_EQ(pref, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, PrefsReadTest,
    ::testing::Values(
        ReadCase{"plain", "user_pref(\"a.b\", \"x\");", "a.b", "x", "\"x\""},
        ReadCase{"escapes", R"(user_pref("s", "q\"b\\n\nr\rx\x41\u00e9\ud83d\ude00'\'");)", "s",
                 "q\"b\\n\nr\rxA\xC3\xA9\xF0\x9F\x98\x80''", R"("q\"b\\n\nr\rx\x41\u00e9\ud83d\ude00'\'")"},
        ReadCase{"singleQuotes", "user_pref('s', 'it\\'s');", "s", "it's", "'it\\'s'"},
        ReadCase{"utf8", "user_pref(\"s\", \"Zoë — 東京\");", "s", "Zoë — 東京", "\"Zoë — 東京\""},
        ReadCase{"lastWins", "user_pref(\"s\", \"1\");\nuser_pref(\"s\", \"2\");", "s", "2", "\"2\""},
        ReadCase{"boolean", "user_pref(\"f\", true);", "f", std::nullopt, "true"},
        ReadCase{"number", "user_pref(\"n\",  -42 ) ;", "n", std::nullopt, "-42"},
        ReadCase{"comments", "// c\n# c\n/* user_pref(\"s\", \"no\"); */\nuser_pref(\"s\", /* x */ \"yes\"); // t", "s",
                 "yes", "\"yes\""},
        ReadCase{"defaultPrefWithAttributes", "pref(\"s\", \"v\", sticky, locked);", "s", "v", "\"v\""},
        ReadCase{"stopsAtASyntaxError", "user_pref(\"a\", \"1\");\nuser_pref(\"b\" \"2\");\nuser_pref(\"c\", \"3\");",
                 "c", std::nullopt, ""},
        ReadCase{"badEscape", "user_pref(\"s\", \"\\q\");", "s", std::nullopt, "\"\\q\""},
        ReadCase{"loneSurrogate", "user_pref(\"s\", \"\\ud83d\");", "s", std::nullopt, "\"\\ud83d\""}),
    [](const auto& info) { return info.param.name; });

TEST(MozillaPrefsFile, StringsSurviveAWriteAndARead)
{
    // Holds the characters that need care inside a quoted string: quotes, a backslash, line breaks
    // of both kinds and a letter outside ASCII.
    const std::string html = "<!DOCTYPE html>\n<p style=\"a\">R&amp;D \\ 'x' é\r\n</p>";
    const MozillaPrefsFile prefs(MozillaPrefsFile::line("s", MozillaPrefsFile::encodeString(html)) + "\n");
    EXPECT_EQ(prefs.stringValue("s"), html);
    // The first line break is also the last character, so those of the HTML were escaped.
    EXPECT_EQ(prefs.text().find('\n'), prefs.text().size() - 1) << "one line";
}

TEST(MozillaPrefsFile, SettingAPrefChangesOnlyItsOwnLines)
{
    const std::string text = "// Mozilla User Preferences\n\n"
                             "user_pref(\"a\", \"1\");\n"
                             "user_pref(\"sig\", \"old\");\n"
                             "user_pref(\"z\", true); // keep me\n";
    MozillaPrefsFile prefs(text);

    // set() takes the literal as it will stand in the file, so a string brings its own quotes. The
    // line is replaced where it stands, not moved to the end.
    prefs.set("sig", "\"new\"");
    EXPECT_EQ(prefs.text(), "// Mozilla User Preferences\n\nuser_pref(\"a\", \"1\");\nuser_pref(\"sig\", \"new\");\n"
                            "user_pref(\"z\", true); // keep me\n");
    prefs.set("added", "false");
    EXPECT_EQ(prefs.find("added")->literal, "false");
    // A new preference is appended. The expected line is 27 characters long, its line break
    // included.
    EXPECT_EQ(prefs.text().substr(prefs.text().size() - 27), "user_pref(\"added\", false);\n");

    // Setting nullopt removes the line with its line break, which leaves the original text without
    // the "sig" line.
    prefs.set("added", std::nullopt);
    prefs.set("sig", std::nullopt);
    EXPECT_EQ(prefs.text(), "// Mozilla User Preferences\n\nuser_pref(\"a\", \"1\");\nuser_pref(\"z\", true); // keep me\n");
}

}  // namespace
}  // namespace inkvane
