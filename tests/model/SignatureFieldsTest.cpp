/*
 * Checks how placeholders of the form {{name}} are found and replaced with a person's values,
 * first in single texts and then in whole signatures. The small builders below make entries at a
 * given row and column and wrap them in a signature, which is passed to SignatureFields with the
 * shared values in `ada`. The tables compare only the surviving texts, while the later tests look
 * at links, the logo link and the row settings that pass from a dropped entry to one that stays.
 */
#include "model/SignatureFields.h"

#include <gtest/gtest.h>

namespace inkvane {
namespace {

// The odd values are deliberate: "Pronouns" holds only blanks and so counts as missing, and the
// value of "Nickname" looks like a field itself. "Department" and "Handle" must stay out of this
// list, because the cases for missing values rely on their absence.
const FieldValues ada = {{"Name", "Ada Lovelace"},
                         {"Job Title", "Analyst"},
                         {"E-mail", "ada@example.com"},
                         {"Phone", "+44 20 7946 0958"},
                         {"Pronouns", "   "},
                         {"Nickname", "{{E-mail}}"}};

TEST(SignatureFields, FillsTexts)
{
    struct Case {
        const char* text;
        // No value means that the text could not be filled, which is different from a text that
        // was filled or left unchanged.
        std::optional<std::string> expected;
    };
    // Names match whatever their letter case and blanks: "{{ job   TITLE }}" finds "Job Title".
    // One missing value is enough to leave a whole text unfilled, even when another field in it
    // has a value. In "{{ {{Name}}" the first braces stay as plain text and the search still finds
    // the complete field after them.
    const Case cases[] = {
        {"{{Name}}", "Ada Lovelace"},
        {"Phone: {{Phone}}", "Phone: +44 20 7946 0958"},
        {"{{Name}} <{{E-mail}}>, {{Name}}", "Ada Lovelace <ada@example.com>, Ada Lovelace"},
        {"{{ job   TITLE }}", "Analyst"},
        {"mailto:{{E-mail}}?subject=Hi", "mailto:ada@example.com?subject=Hi"},
        {"No fields here", "No fields here"},
        // A field without a value, or with a blank one, leaves the text unfilled.
        {"{{Department}}", std::nullopt},
        {"{{Name}} ({{Pronouns}})", std::nullopt},
        // Escaped, and texts that only look like fields, stay as typed.
        {"\\{{Name}}", "{{Name}}"},
        {"\\{{Name}} is {{Name}}", "{{Name}} is Ada Lovelace"},
        {"{{}} {{ }} {{a\nb}} {{unclosed", "{{}} {{ }} {{a\nb}} {{unclosed"},
        {"a }} b \\ c", "a }} b \\ c"},
        {"{{ {{Name}}", "{{ Ada Lovelace"},
        // A value is never read for fields again.
        {"{{Nickname}}", "{{E-mail}}"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(SignatureFields::filledText(test.text, ada), test.expected) << test.text;
    }
}

// The url is assigned even when the caller leaves it out, so such an entry carries an empty url
// and not whatever makeNew() set.
SignatureEntry entry(std::string text, std::int64_t row, std::int64_t column, std::string url = {})
{
    SignatureEntry made = SignatureEntry::makeNew();
    made.detailText = std::move(text);
    made.url = std::move(url);
    made.row = row;
    made.column = column;
    return made;
}

std::vector<std::string> textsOf(const Signature& signature)
{
    std::vector<std::string> texts;
    for (const SignatureEntry& e : signature.entries) {
        // The marker keeps an entry without a text distinguishable from one whose text is empty.
        texts.push_back(e.detailText.value_or("<none>"));
    }
    return texts;
}

Signature templateWith(std::vector<SignatureEntry> entries)
{
    Signature signature = Signature::makeNew({});
    signature.entries = std::move(entries);
    return signature;
}

TEST(SignatureFields, NamesTheFieldsOnceInOrderOfAppearance)
{
    // "{{name}}" repeats "{{Name}}" in another letter case, so it adds nothing and the first
    // spelling is the one reported. The escaped field is no field at all. "Team" comes first
    // because the logo link is read before the entries, and "Phone" shows that the links of
    // entries count too.
    Signature signature = templateWith({entry("{{Name}} · {{Job Title}}", 0, 0),
                                        entry("Call", 1, 0, "{{Phone}}"), entry("{{name}} \\{{Escaped}}", 2, 0)});
    signature.logoLink = "https://example.com/{{Team}}";
    EXPECT_EQ(SignatureFields::namesIn(signature),
              (std::vector<std::string>{"Team", "Name", "Job Title", "Phone"}));
    EXPECT_TRUE(SignatureFields::namesIn(templateWith({entry("Acme", 0, 0)})).empty());
}

TEST(SignatureFields, DropsTheEntriesOfMissingFieldsWithWhatWouldDangle)
{
    struct Case {
        const char* what;
        std::vector<SignatureEntry> entries;
        std::vector<std::string> expected;
    };
    // Dropping an entry affects only its own row. With Name, dot, Department, dot, Phone in
    // columns 0 to 4, losing column 2 brings the dots of columns 1 and 3 together, and one of them
    // is kept. The label "Phone:" goes because no filled field is left in its row, whereas "Acme
    // Ltd" and the leading "|" stay because their rows never had a field.
    const Case cases[] = {
        {"every value present",
         {entry("{{Name}}", 0, 0), entry("|", 0, 1), entry("{{Job Title}}", 0, 2)},
         {"Ada Lovelace", "|", "Analyst"}},
        {"a missing field drops its entry, the others stay in order",
         {entry("Acme Ltd", 0, 0), entry("{{Department}}", 1, 0), entry("{{Name}}", 2, 0)},
         {"Acme Ltd", "Ada Lovelace"}},
        {"a label and icon row goes with its only field",
         {entry("Phone:", 1, 0), entry("{{Department}}", 1, 1), entry("{{Name}}", 0, 0)},
         {"Ada Lovelace"}},
        {"a separator at the row's edge goes",
         {entry("{{Department}}", 0, 0), entry(" | ", 0, 1), entry("{{E-mail}}", 0, 2)},
         {"ada@example.com"}},
        {"two separators that meet become one",
         {entry("{{Name}}", 0, 0), entry("\u00B7", 0, 1), entry("{{Department}}", 0, 2), entry("\u00B7", 0, 3),
          entry("{{Phone}}", 0, 4)},
         {"Ada Lovelace", "\u00B7", "+44 20 7946 0958"}},
        {"rows without fields are left alone",
         {entry("|", 0, 0), entry("Acme", 0, 1), entry("{{Department}}", 1, 0)},
         {"|", "Acme"}},
        {"a field in the link drops the entry too",
         {entry("LinkedIn", 0, 0, "https://linkedin.example/{{Handle}}"), entry("{{Name}}", 1, 0)},
         {"Ada Lovelace"}},
        {"a blank value counts as missing",
         {entry("{{Name}}", 0, 0), entry("({{Pronouns}})", 0, 1)},
         {"Ada Lovelace"}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(textsOf(SignatureFields::filled(templateWith(test.entries), ada)), test.expected) << test.what;
    }
}

TEST(SignatureFields, FillsLinksAndKeepsTheRestOfTheRecord)
{
    Signature signature = templateWith({entry("{{E-mail}}", 0, 0, "mailto:{{E-mail}}"), entry("{{Phone}}", 1, 0,
                                                                                              "{{Phone}}")});
    // The value goes into the link as it is: the blank in "Ada Lovelace" is not percent-encoded.
    signature.logoLink = "https://example.com/people/{{Name}}";
    signature.logoUrl = "https://example.com/{{Name}}.png";
    const Signature filled = SignatureFields::filled(signature, ada);
    EXPECT_EQ(filled.id, signature.id);
    EXPECT_EQ(filled.logoLink, "https://example.com/people/Ada Lovelace");
    EXPECT_EQ(filled.logoUrl, signature.logoUrl) << "only texts and links hold fields";
    ASSERT_EQ(filled.entries.size(), 2U);
    EXPECT_EQ(filled.entries[0].url, "mailto:ada@example.com");
    EXPECT_EQ(filled.entries[1].url, "+44 20 7946 0958");

    // A link that cannot be filled is removed completely, so no address with raw braces or a gap
    // remains.
    signature.logoLink = "https://example.com/{{Department}}";
    EXPECT_FALSE(SignatureFields::filled(signature, ada).logoLink) << "a logo link without its value links nowhere";
}

TEST(SignatureFields, KeepsTheRowsSpacingAndDividerWhenTheirEntryGoes)
{
    // Both entries are in row 0, so the row outlives the dropped one. Spacing and divider are
    // stored on an entry but describe the row, and would be lost if the remaining entry did not
    // take them over.
    SignatureEntry department = entry("{{Department}}", 0, 1);
    department.verticalSpacing = 12;
    department.rowDividerEnabled = true;
    department.rowDividerColor = "#ff0000";
    department.rowDividerWidth = 80;
    const Signature filled = SignatureFields::filled(templateWith({entry("{{Name}}", 0, 0), department}), ada);
    ASSERT_EQ(filled.entries.size(), 1U);
    const SignatureEntry& heir = filled.entries[0];
    EXPECT_EQ(heir.verticalSpacing, 12);
    EXPECT_EQ(heir.rowDividerEnabled, true);
    EXPECT_EQ(heir.rowDividerColor, "#ff0000");
    EXPECT_EQ(heir.rowDividerWidth, 80);
}

}  // namespace
}  // namespace inkvane
