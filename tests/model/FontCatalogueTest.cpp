/*
 * Exercises the font catalogue from JSON text to filtered list. Most cases decode a small literal
 * and pass the result to filterFonts or back through encode, while the loading cases go through a
 * directory on disk. Bad content shows up differently on the two routes: decode throws
 * DecodingError, and loadFontCatalogue returns an empty result.
 */
#include "core/FileText.h"
#include "model/DecodingError.h"
#include "model/FontCatalogue.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace inkvane {
namespace {

std::vector<std::string> families(const std::vector<FontItem>& items)
{
    std::vector<std::string> names;
    for (const FontItem& item : items) {
        // The placeholder keeps an item without a family visible, so a test can tell whether the
        // filter let it through.
        names.push_back(item.family.value_or("<none>"));
    }
    return names;
}

const char* sample = R"({"kind": "ignored", "items": [
    {"family": "Open Sans", "variants": ["regular", "700"], "bold": true, "italicized": false, "extra": 1},
    {"variants": ["regular"]},
    {"family": "Sans"},
    {"family": "PT Sans Narrow", "bold": null}]})";

TEST(FontCatalogue, FiltersByCaseInsensitiveSubstringInFileOrder)
{
    const GoogleFontList catalogue = FontCatalogue::decode(sample);
    // An empty search text matches even the item that has no family; any other text in this test
    // leaves that item out.
    EXPECT_EQ(families(FontCatalogue::filterFonts(catalogue, "")),
              (std::vector<std::string>{"Open Sans", "<none>", "Sans", "PT Sans Narrow"}));
    EXPECT_EQ(families(FontCatalogue::filterFonts(catalogue, "SANS")),
              (std::vector<std::string>{"Open Sans", "Sans", "PT Sans Narrow"}));
    // The blank at the end of the search text counts. "Open Sans" and "Sans" end right after the
    // s, so neither contains "sans ".
    EXPECT_TRUE(FontCatalogue::filterFonts(catalogue, "sans ").size() == 1U) << "only PT Sans Narrow has 'sans '";
    EXPECT_TRUE(FontCatalogue::filterFonts(catalogue, "Open Sans ").empty());
    EXPECT_TRUE(FontCatalogue::filterFonts(catalogue, "regular").empty()) << "variants are not searched";
}

TEST(FontCatalogue, DecodesAbsentAndNullFieldsAsAbsentAndRoundTrips)
{
    const GoogleFontList catalogue = FontCatalogue::decode(sample);
    ASSERT_TRUE(catalogue.items);
    EXPECT_EQ((*catalogue.items)[0].variants, (std::vector<std::string>{"regular", "700"}));
    EXPECT_FALSE((*catalogue.items)[3].bold);
    // Comparing whole catalogues also shows that absent fields stay absent after encoding, rather
    // than returning as defaults.
    EXPECT_EQ(FontCatalogue::decode(FontCatalogue::encode(catalogue)), catalogue);

    // A missing list is kept distinct from an empty one, yet filtering accepts it and gives no
    // items.
    const GoogleFontList empty = FontCatalogue::decode("{}");
    EXPECT_FALSE(empty.items);
    EXPECT_TRUE(FontCatalogue::filterFonts(empty, "").empty());
}

TEST(FontCatalogue, AWrongTypeAnywhereMakesTheWholeCatalogueFail)
{
    // The first item is sound, but no partial list comes back.
    EXPECT_THROW(FontCatalogue::decode(R"({"items": [{"family": "A"}, {"family": "B", "bold": "yes"}]})"), DecodingError);
    EXPECT_THROW(FontCatalogue::decode(R"({"items": [{"variants": ["a", 3]}]})"), DecodingError);
    EXPECT_THROW(FontCatalogue::decode(R"({"items": {}})"), DecodingError);
}

TEST(FontCatalogue, LoadsTheShippedCatalogueWithEmailSafeFamiliesFirst)
{
    const auto catalogue = FontCatalogue::loadFontCatalogue(std::filesystem::path(INKVANE_SOURCE_DIR) / "resources");
    ASSERT_TRUE(catalogue && catalogue->items);
    // A lower bound rather than an exact count lets the shipped list grow without breaking the
    // test.
    EXPECT_GE(catalogue->items->size(), 100U);
    EXPECT_EQ((*catalogue->items)[0].family, "Arial");
    EXPECT_EQ(families(FontCatalogue::filterFonts(*catalogue, "times new")), std::vector<std::string>{"Times New Roman"});
}

TEST(FontCatalogue, MissingOrUndecodableFilesAreUnavailable)
{
    const testing::TemporaryDirectory directory;
    EXPECT_FALSE(FontCatalogue::loadFontCatalogue(directory.path()));
    // The text breaks off inside the list, so the file exists and can be read but does not decode.
    FileText::writeAtomically(directory / "fonts.json", "{\"items\": [");
    EXPECT_FALSE(FontCatalogue::loadFontCatalogue(directory.path()));
}

}  // namespace
}  // namespace inkvane
