/*
 * Pins the generated HTML down to single characters, by comparing whole documents or exact
 * fragments. Small builders give the expected markup for the bare signature and plain entry, whose
 * field values they repeat, so the two sides have to be changed together. Separate tests cover
 * bands, rows, columns and dividers, while parameterized tables change one field at a time to
 * check span pieces, escaping and CSS values. The rest deals with the email-safe form, very large
 * row numbers, logging and filled-in fields.
 */
#include "core/DebugLog.h"
#include "model/SignatureFields.h"
#include "render/HtmlGenerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace inkvane {
namespace {

using ::testing::HasSubstr;

// What the generator writes for a row without cells: once for a band that has no entries and once
// for each small gap between rows.
constexpr const char* emptyRow = "<table class=\"signature-entry-row\"><tr></tr></table>";

// The four parameters are the parts of the head that depend on the signature; the rest is fixed
// text. It stops after the body tag's name and a space, so a caller adds either the closing
// bracket or the attributes. Numbers come in as text because their form matters: a divider width
// is written 1.0, not 1.
std::string head(const std::string& logoSpacing, const std::string& dividerWidth, const std::string& dividerColor,
                 const std::string& contentPadding)
{
    return "<!DOCTYPE html>\n"
           "<html>\n"
           "<head>\n"
           "    <style type=\"text/css\">\n"
           "        table, td, tr {\n"
           "            margin: 0;\n"
           "            padding: 0;\n"
           "            border-spacing: 0;\n"
           "        }\n"
           "        .signature-logo {\n"
           "            padding-right: " + logoSpacing + "px;\n"
           "            vertical-align: middle;\n"
           "        }\n"
           "        .signature-entry-row {\n"
           "            display: table;\n"
           "        }\n"
           "        .divider {\n"
           "            width: " + dividerWidth + "px;\n"
           "            background-color: " + dividerColor + ";\n"
           "            height: 100%;\n"
           "        }\n"
           "        .divider-wrapper {\n"
           "            padding-right: " + contentPadding + "px;\n"
           "            height: 80px;\n"
           "        }\n"
           "        .signature-entry a {\n"
           "            text-decoration: none;\n"
           "        }\n"
           "        .horizontal_divider {\n"
           "            height: 1px;\n"
           "            width: 50px;\n"
           "            background-color: black;\n"
           "        }\n"
           "    </style>\n"
           "</head>\n"
           "<body ";
}

// A bare record: no logo, no divider, no entries, nothing optional.
Signature bareSignature()
{
    // Filled by hand instead of by a factory function, so defaults of new signatures cannot slip
    // into the expected text. The spacing and padding of 5 and the logo size of 75 return in the
    // expected markup. Divider width and colour are left to the model, and the first test expects
    // them as 1.0 and #000000.
    Signature signature;
    signature.id = "S";
    signature.logoSpacingFromContent = 5;
    signature.logoSize = 75;
    signature.contentPadding = 5;
    return signature;
}

// The values match what plainSpan and cell write: 12 pixels, black and a padding of 5. Without
// other arguments the entry stands in row 0, column 0 of the middle band, since neither the top
// nor the bottom flag is set.
SignatureEntry plainEntry(const std::string& text, std::int64_t row = 0, std::int64_t column = 0)
{
    SignatureEntry entry;
    entry.detailText = text;
    entry.fontSize = 12;
    entry.textColor = "#000000";
    entry.padding = 5;
    entry.row = row;
    entry.column = column;
    entry.iconSize = 24;
    return entry;
}

// The expected cell around any content. Its default padding is the one plainEntry sets, so tests
// using both need not name it.
std::string cell(const std::string& span, std::int64_t padding = 5)
{
    return "<td class=\"signature-entry\" style=\"vertical-align: middle; padding-right: " + std::to_string(padding) +
           "px;\">" + span + "</td>";
}

// The lone semicolon after the size is the empty place of the font family. The generator keeps
// that place when no family is set, and the byte comparison depends on it.
std::string plainSpan(const std::string& text)
{
    return "<span style=\"font-size: 12px; ; color: #000000;\">" + text + "</span>";
}

// Moves on by one character after each match, so overlapping matches count too.
std::size_t occurrences(const std::string& haystack, const std::string& needle)
{
    std::size_t count = 0;
    for (auto pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1)) {
        ++count;
    }
    return count;
}

TEST(HtmlGenerator, WorkedExampleIsReproducedByteForByte)
{
    Signature signature = bareSignature();
    signature.logoUrl = "https://example.com/logo.png";
    signature.shouldShowLogoDivider = true;
    signature.entries.push_back(plainEntry("Hello"));

    // The order of the document: the top band, a table with logo, divider and content cells, then
    // the bottom band. The only entry is in the middle, so the two outer bands are each an empty
    // row table.
    const std::string expected =
        head("5", "1.0", "#000000", "5") + ">" + emptyRow + "<table><tr>" +
        "<td class=\"signature-logo\"><img src=\"https://example.com/logo.png\" alt=\"\" style=\"width: 75px;\"></td>" +
        "<td class=\"divider-wrapper\"><div class=\"divider\"></div></td>" + "<td>" +
        "<table class=\"signature-entry-row\"><tr>" + cell(plainSpan("Hello")) + "</tr></table>" + "</td>" +
        "</tr></table>" + emptyRow + "</body></html>";
    EXPECT_EQ(HtmlGenerator::generateHtml(signature), expected);
}

TEST(HtmlGenerator, EmptySignatureStillHasEveryBandAndBackgroundGoesOnTheBody)
{
    Signature signature = bareSignature();
    // A negative spacing is written as it stands, here as -3px; the generator does not limit it.
    signature.logoSpacingFromContent = -3;
    signature.contentPadding = 12;
    signature.logoDividerWidth = 2.0F;
    signature.logoDividerColor = "#ff0000";
    EXPECT_EQ(HtmlGenerator::generateHtml(signature), head("-3", "2.0", "#ff0000", "12") + ">" + emptyRow +
                                                           "<table><tr><td>" + emptyRow + "</td></tr></table>" +
                                                           emptyRow + "</body></html>");

    // Without a background the body tag has no attribute, as the space before its bracket in the
    // first check shows. With one it gets a style.
    signature.backgroundColor = "#fdfdfe";
    EXPECT_THAT(HtmlGenerator::generateHtml(signature), HasSubstr("<body style=\"background-color: #fdfdfe;\">"));
}

TEST(HtmlGenerator, LogoCellLinksThroughTheNormalizedLinkOnlyWithALogo)
{
    Signature signature = bareSignature();
    signature.logoLink = "example.com";
    // The quote and bracket after the class name make this match a cell only. The bare name also
    // occurs in the style sheet, so searching for that would always find something.
    EXPECT_THAT(HtmlGenerator::generateHtml(signature), Not(HasSubstr("signature-logo\">")));

    // A logo address that is set but empty still counts as a logo, so the cell appears with an
    // empty source. The link gets its https prefix on the way.
    signature.logoUrl = "";
    EXPECT_THAT(HtmlGenerator::generateHtml(signature),
                HasSubstr("<table><tr><td class=\"signature-logo\"><a href=\"https://example.com\"><img src=\"\" alt=\"\" "
                          "style=\"width: 75px;\"></a></td><td>"));
}

TEST(HtmlGenerator, RowsRunFromZeroToTheLargestWithEmptyTablesForGaps)
{
    Signature signature = bareSignature();
    // Given out of order on purpose. Rows 0 and 1 become empty tables, then comes row 2, then
    // empty tables for 3 and 4, then row 5. Row -1 lies before the first row and is left out.
    signature.entries = {plainEntry("five", 5), plainEntry("two", 2), plainEntry("hidden", -1)};
    const std::string html = HtmlGenerator::generateHtml(signature);
    const std::string row2 = "<table class=\"signature-entry-row\"><tr>" + cell(plainSpan("two")) + "</tr></table>";
    const std::string row5 = "<table class=\"signature-entry-row\"><tr>" + cell(plainSpan("five")) + "</tr></table>";
    EXPECT_THAT(html, HasSubstr("<td>" + std::string(emptyRow) + emptyRow + row2 + emptyRow + emptyRow + row5 + "</td>"));
    EXPECT_THAT(html, Not(HasSubstr("hidden")));
}

// A band with entries that are all in negative rows differs from a band with no entries: the first
// writes nothing, the second an empty row table. Here the top band vanishes and the middle table
// loses even its content cell, while the bottom band, which has no entries, keeps its empty table.
TEST(HtmlGenerator, BandsWithOnlyNegativeRowsEmitNothing)
{
    Signature signature = bareSignature();
    signature.entries = {plainEntry("side", -1), plainEntry("top", -2)};
    signature.entries[1].isTopEntry = true;
    const std::string html = HtmlGenerator::generateHtml(signature);
    EXPECT_THAT(html, HasSubstr("<body ><table><tr></tr></table>" + std::string(emptyRow) + "</body></html>"));
}

TEST(HtmlGenerator, EntriesGoToTheirBandsAndBothFlagsMeansTopAndBottom)
{
    Signature signature = bareSignature();
    // An entry without flags goes to the middle. The last one carries both flags, so it is written
    // twice, in the top and the bottom band, but not in the middle.
    signature.entries = {plainEntry("side"), plainEntry("top"), plainEntry("bottom"), plainEntry("both")};
    signature.entries[1].isTopEntry = true;
    signature.entries[2].isBottomEntry = true;
    signature.entries[3].isTopEntry = true;
    signature.entries[3].isBottomEntry = true;
    const std::string html = HtmlGenerator::generateHtml(signature);

    // Builds one expected row from its texts. Within a row the entries share column 0, so they
    // keep the order of the list.
    const auto row = [](std::initializer_list<const char*> texts) {
        std::string cells;
        for (const char* text : texts) {
            cells += cell(plainSpan(text));
        }
        return "<table class=\"signature-entry-row\"><tr>" + cells + "</tr></table>";
    };
    EXPECT_THAT(html, HasSubstr("<body >" + row({"top", "both"}) + "<table><tr><td>" + row({"side"}) +
                                "</td></tr></table>" + row({"bottom", "both"}) + "</body></html>"));
}

TEST(HtmlGenerator, CellsAreOrderedByColumnWithEntriesOrderBreakingTies)
{
    Signature signature = bareSignature();
    // The columns sort as -2, 1, 1, 3. Unlike a negative row, a negative column is still shown.
    // The two entries in column 1 must stay in list order, so the sort has to be stable.
    signature.entries = {plainEntry("c3", 0, 3), plainEntry("c1a", 0, 1), plainEntry("c1b", 0, 1), plainEntry("c-2", 0, -2)};
    const std::string html = HtmlGenerator::generateHtml(signature);
    // Searching with the brackets around the text finds it only as the full content of an element.
    const auto at = [&](const char* text) { return html.find(std::string(">") + text + "<"); };
    EXPECT_LT(at("c-2"), at("c1a"));
    EXPECT_LT(at("c1a"), at("c1b"));
    EXPECT_LT(at("c1b"), at("c3"));
}

TEST(HtmlGenerator, LargestSpacingAndLastEnabledDividerOfTheRowWin)
{
    Signature signature = bareSignature();
    signature.entries = {plainEntry("a", 0, 1), plainEntry("b", 0, 2), plainEntry("c", 0, 3)};
    // Spacings of 4 and 10 in one row give a single spacer of 10 pixels, the larger of the two.
    signature.entries[0].verticalSpacing = 4;
    signature.entries[2].verticalSpacing = 10;
    signature.entries[0].rowDividerEnabled = true;
    signature.entries[0].rowDividerHeight = 3.0;
    signature.entries[0].rowDividerWidth = 80;
    signature.entries[0].rowDividerColor = "#ff0000";
    // This divider wins over the red one because column 2 comes after column 1. Its settings are
    // taken whole: height 2.5 from here, while width 250 and black are the defaults, not the 80
    // and red of the other entry. The third entry comes later still but has no divider enabled.
    signature.entries[1].rowDividerEnabled = true;  // later in column order; no length set
    signature.entries[1].rowDividerHeight = 2.5;
    const std::string html = HtmlGenerator::generateHtml(signature);

    // The spacer sits inside the entries' own table, after the last cell. The divider follows in a
    // row table of its own.
    EXPECT_THAT(html, HasSubstr(cell(plainSpan("c")) + "<tr style=\"height:10px;\"><td></td></tr></tr></table>" +
                                "<table class=\"signature-entry-row\"><tr><div class=\"horizontal_divider\" "
                                "style=\"height: 2.5px; width: 250px; background-color: #000000;\"></div></tr></table></td>"));
    // The style attribute in the search leaves out the rule of the same name in the style sheet,
    // so this counts divider elements only.
    EXPECT_EQ(occurrences(html, "horizontal_divider\" style"), 1U);
}

struct SpanCase {
    const char* name;
    // Applied to a fresh plain entry, so a case names just what differs from it.
    std::function<void(SignatureEntry&)> change;
    // What the cell must contain; the cell's own markup is added by the test.
    const char* span;
};

class EntryCellSpanTest : public ::testing::TestWithParam<SpanCase> {};

// Calls the cell function directly, so a failure points at the span and not at the document around
// it.
TEST_P(EntryCellSpanTest, BuildsTheSpanFromItsPieces)
{
    SignatureEntry entry = plainEntry("T");
    GetParam().change(entry);
    EXPECT_EQ(HtmlGenerator::entryCellHtml(entry), cell(GetParam().span));
}

// The decoration keeps a place for the line-through, which explains the two spaces before a lone
// underline. Bold goes outside italic. In text the signs for less-than, greater-than and ampersand
// are escaped but quotes are not, and a font size of -4 passes through. An empty text still gives
// a span, whereas an absent one gives nothing, not even the bold tags.
INSTANTIATE_TEST_SUITE_P(
    Styles, EntryCellSpanTest,
    ::testing::Values(
        SpanCase{"plain", [](SignatureEntry&) {}, "<span style=\"font-size: 12px; ; color: #000000;\">T</span>"},
        SpanCase{"family", [](SignatureEntry& e) { e.fontFamily = "Open Sans"; },
                 "<span style=\"font-size: 12px; font-family: 'Open Sans'; color: #000000;\">T</span>"},
        SpanCase{"underline", [](SignatureEntry& e) { e.textIsUnderlined = true; },
                 "<span style=\"font-size: 12px; ; text-decoration:  underline; color: #000000;\">T</span>"},
        SpanCase{"strike", [](SignatureEntry& e) { e.textIsCrossedThrough = true; },
                 "<span style=\"font-size: 12px; ; text-decoration: line-through; color: #000000;\">T</span>"},
        SpanCase{"both", [](SignatureEntry& e) { e.textIsCrossedThrough = e.textIsUnderlined = true; },
                 "<span style=\"font-size: 12px; ; text-decoration: line-through underline; color: #000000;\">T</span>"},
        SpanCase{"boldItalic", [](SignatureEntry& e) { e.textIsBold = e.textIsItalicized = true; },
                 "<b><i><span style=\"font-size: 12px; ; color: #000000;\">T</span></i></b>"},
        SpanCase{"escaped", [](SignatureEntry& e) { e.detailText = "<b>&amp; \"x\""; e.fontSize = -4; },
                 "<span style=\"font-size: -4px; ; color: #000000;\">&lt;b&gt;&amp;amp; \"x\"</span>"},
        SpanCase{"emptyText", [](SignatureEntry& e) { e.detailText = ""; },
                 "<span style=\"font-size: 12px; ; color: #000000;\"></span>"},
        SpanCase{"noText", [](SignatureEntry& e) { e.detailText.reset(); e.textIsBold = true; }, ""}),
    [](const auto& info) { return info.param.name; });

// The link encloses both icon and text, so a click on either one opens it.
TEST(HtmlGenerator, LinksAndIconsWrapTheSpan)
{
    SignatureEntry entry = plainEntry("Mail me");
    entry.url = "ada@example.com";
    entry.iconUrl = "https://example.com/i.jpeg";
    entry.iconSize = 16;
    EXPECT_EQ(HtmlGenerator::entryCellHtml(entry),
              cell("<a href=\"mailto:ada@example.com\"><img src=\"https://example.com/i.jpeg\" alt=\"\" style=\"width: "
                   "16px; vertical-align: middle; margin-right: 5px;\">" + plainSpan("Mail me") + "</a>"));

    // An empty address counts as none here, for the link and the icon alike, whereas an empty logo
    // address still produces an image.
    entry.url = "";
    entry.iconUrl = "";
    EXPECT_EQ(HtmlGenerator::entryCellHtml(entry), cell(plainSpan("Mail me")));
}

// Every stored text goes in escaped for where it stands, so that it shows as
// typed and cannot add markup; an empty link makes no link at all.
struct StoredTextCase {
    const char* name;
    // Changes one stored value in a signature whose logo, logo link, entry, entry link and row
    // divider are all present.
    std::function<void(Signature&)> change;
    // A fragment with some of the markup around it, so the value is checked at its place and not
    // just anywhere in the document.
    const char* expected;
};

class StoredTextTest : public ::testing::TestWithParam<StoredTextCase> {};

TEST_P(StoredTextTest, GoesInEscapedForItsPlace)
{
    Signature signature = bareSignature();
    // The places that the cases change have to be written at all, so the logo, both links and the
    // row divider are switched on before the change is applied.
    signature.logoUrl = "https://example.com/logo.png";
    signature.logoLink = "example.com";
    signature.entries = {plainEntry("T")};
    signature.entries[0].url = "example.com/t";
    signature.entries[0].rowDividerEnabled = true;
    GetParam().change(signature);
    const std::string html = HtmlGenerator::generateHtml(signature);
    EXPECT_THAT(html, HasSubstr(GetParam().expected));
    // Checked for every case, whichever field was changed: neither kind of raw tag may appear in
    // the document.
    EXPECT_THAT(html, Not(HasSubstr("<script")));
    EXPECT_THAT(html, Not(HasSubstr("<x>")));
}

// The place decides the treatment. Text keeps its quotes, while in an attribute they are escaped
// too, so that they cannot end it. A colour that is not valid is not escaped but replaced as a
// whole by 00FFFFFF. An address without a scheme first gets https and is then escaped: the quotes
// in its query come out as quot entities and the ampersand as amp.
INSTANTIATE_TEST_SUITE_P(
    Generator, StoredTextTest,
    ::testing::Values(
        StoredTextCase{"detailText", [](Signature& s) { s.entries[0].detailText = "Head of Design, R&D <Studio>"; },
                       ";\">Head of Design, R&amp;D &lt;Studio&gt;</span>"},
        StoredTextCase{"detailTextMarkup", [](Signature& s) { s.entries[0].detailText = "<script>x()</script>\"q\""; },
                       ">&lt;script&gt;x()&lt;/script&gt;\"q\"</span>"},
        StoredTextCase{"url", [](Signature& s) { s.entries[0].url = "example.com/?a=\"1\"&b=<x>"; },
                       "<a href=\"https://example.com/?a=&quot;1&quot;&amp;b=&lt;x&gt;\"><span"},
        StoredTextCase{"urlWithScheme", [](Signature& s) { s.entries[0].url = "https://example.com/?a=1&b=2"; },
                       "<a href=\"https://example.com/?a=1&amp;b=2\">"},
        StoredTextCase{"iconUrl", [](Signature& s) { s.entries[0].iconUrl = "i.png\" onerror=\"alert(1)"; },
                       "<img src=\"i.png&quot; onerror=&quot;alert(1)\" alt"},
        StoredTextCase{"logoUrl", [](Signature& s) { s.logoUrl = "\"><x>"; }, "<img src=\"&quot;&gt;&lt;x&gt;\" alt"},
        StoredTextCase{"logoLink", [](Signature& s) { s.logoLink = "a\"b"; }, "<a href=\"https://a&quot;b\"><img"},
        StoredTextCase{"textColor", [](Signature& s) { s.entries[0].textColor = "red\"><x>"; },
                       " color: 00FFFFFF;\">T</span>"},
        StoredTextCase{"fontFamily", [](Signature& s) { s.entries[0].fontFamily = "\"Open Sans\", <x>"; },
                       "font-family: '&quot;Open Sans&quot;, &lt;x&gt;'; color"},
        StoredTextCase{"backgroundColor", [](Signature& s) { s.backgroundColor = "#fff\"><x>"; },
                       "<body style=\"background-color: 00FFFFFF;\">"},
        StoredTextCase{"logoDividerColor", [](Signature& s) { s.logoDividerColor = "red</style><x>"; },
                       "            background-color: 00FFFFFF;\n            height: 100%;"},
        StoredTextCase{"rowDividerColor", [](Signature& s) { s.entries[0].rowDividerColor = "\"<x>"; },
                       "px; background-color: 00FFFFFF;\"></div>"},
        StoredTextCase{"emptyUrl", [](Signature& s) { s.entries[0].url = ""; },
                       "padding-right: 5px;\"><span style=\"font-size: 12px; ; color: #000000;\">T</span></td>"},
        StoredTextCase{"emptyLogoLink", [](Signature& s) { s.logoLink = ""; },
                       "<td class=\"signature-logo\"><img src=\"https://example.com/logo.png\" alt=\"\" style=\"width: "
                       "75px;\"></td>"}),
    [](const auto& info) { return info.param.name; });

// Values that stand in CSS cannot end their declaration or add another: a
// record from a file or a shared template must not hide the signature,
// put a tracking image into every mail or link recipients to a script.
struct CssCase {
    const char* name;
    std::function<void(Signature&)> change;
    // Shows what became of the value, either its kept form or the fallback.
    const char* expected;
    // Left empty where there is nothing to forbid.
    const char* mustNotAppear;  // outside a CSS string or not at all
};

// Covers colours, font families and links, the values that escaping for HTML alone would not keep
// in bounds. For links the scheme decides: http, sms, tel and mailto links are written, while
// javascript, data and ftp ones lose their link element and leave the text or logo standing
// without it.
class CssValueTest : public ::testing::TestWithParam<CssCase> {};

TEST_P(CssValueTest, StaysTheValueItStandsFor)
{
    Signature signature = bareSignature();
    signature.logoUrl = "https://example.com/logo.png";
    signature.logoLink = "example.com";
    // The divider is switched on here, unlike in the escaping test, so its colour applies to an
    // element that is really in the document.
    signature.shouldShowLogoDivider = true;
    signature.entries = {plainEntry("T")};
    signature.entries[0].url = "example.com/t";
    signature.entries[0].rowDividerEnabled = true;
    GetParam().change(signature);
    const std::string html = HtmlGenerator::generateHtml(signature);
    EXPECT_THAT(html, HasSubstr(GetParam().expected));
    // Every text contains the empty string, so the negative check would fail for a case that
    // forbids nothing.
    if (*GetParam().mustNotAppear) {
        EXPECT_THAT(html, Not(HasSubstr(GetParam().mustNotAppear)));
    }
}

// A complete declaration that would fetch an image when the mail is opened. In a colour it must
// disappear; in a font family it may remain, but only inside the quoted string.
constexpr const char* trackingPixel = "background-image:url(https://t.example/px.gif)";

// Colours of six or eight hex digits are kept, with a missing hash added: ff8800 becomes #ff8800.
// Names and wrong digits fall back to 00FFFFFF. In a font family a quote or backslash gets a
// backslash before it, and control characters become hex escapes followed by a space. That space
// matters: in A, line break, B the escape is a and the next letter is B, also a hex digit, so
// without the space both would be read as one code.
INSTANTIATE_TEST_SUITE_P(
    Generator, CssValueTest,
    ::testing::Values(
        // Colours: only the codec's forms go in; anything else is its fallback.
        CssCase{"dividerColorHidesBody", [](Signature& s) { s.logoDividerColor = "red;} body{display:none} .x{"; },
                "            background-color: 00FFFFFF;\n            height: 100%;", "display:none"},
        CssCase{"textColorTracks", [](Signature& s) { s.entries[0].textColor = std::string("#000; ") + trackingPixel; },
                " color: 00FFFFFF;\">T</span>", "t.example"},
        CssCase{"backgroundTracks", [](Signature& s) { s.backgroundColor = std::string("#fff;") + trackingPixel; },
                "<body style=\"background-color: 00FFFFFF;\">", "t.example"},
        CssCase{"rowDividerColorMoves", [](Signature& s) { s.entries[0].rowDividerColor = "red; position: fixed"; },
                "width: 250px; background-color: 00FFFFFF;\"></div>", "position"},
        CssCase{"namedColour", [](Signature& s) { s.entries[0].textColor = "red"; }, " color: 00FFFFFF;\">T", ""},
        CssCase{"scannerTolerated", [](Signature& s) { s.entries[0].textColor = "#12zz00"; }, " color: 00FFFFFF;\">T",
                "zz"},
        CssCase{"eightDigits", [](Signature& s) { s.entries[0].textColor = "#FF880080"; }, " color: #FF880080;\">T", ""},
        CssCase{"withoutHash", [](Signature& s) { s.backgroundColor = "ff8800"; },
                "<body style=\"background-color: #ff8800;\">", ""},
        CssCase{"transparentMarker", [](Signature& s) { s.backgroundColor = "00FFFFFF"; },
                "<body style=\"background-color: 00FFFFFF;\">", ""},
        // Font families: one quoted CSS string, whatever they hold.
        CssCase{"familyWithDigit", [](Signature& s) { s.entries[0].fontFamily = "Exo 2"; },
                "font-size: 12px; font-family: 'Exo 2'; color: #000000;", ""},
        CssCase{"familyTracks", [](Signature& s) { s.entries[0].fontFamily = std::string("x'; ") + trackingPixel + "; y:'"; },
                "font-family: 'x\\'; background-image:url(https://t.example/px.gif); y:\\''; color: #000000;", ""},
        CssCase{"familyBackslash", [](Signature& s) { s.entries[0].fontFamily = "a\\'b"; },
                "font-family: 'a\\\\\\'b'; color", ""},
        CssCase{"familyLineBreak", [](Signature& s) { s.entries[0].fontFamily = "A\nB\x7f"; },
                "font-family: 'A\\a B\\7f '; color", "A\n"},
        CssCase{"familyLeavesAttribute", [](Signature& s) { s.entries[0].fontFamily = "\" onmouseover=\"x"; },
                "font-family: '&quot; onmouseover=&quot;x'; color", "\" onmouseover"},
        // Links: web, mail, phone and text-message addresses only.
        CssCase{"javascriptLink", [](Signature& s) { s.entries[0].url = "javascript:alert(1)"; },
                "padding-right: 5px;\"><span", "javascript"},
        CssCase{"javascriptInCapitals", [](Signature& s) { s.logoLink = "JavaScript:alert(1)"; },
                "<td class=\"signature-logo\"><img src=", "JavaScript"},
        CssCase{"dataDocument", [](Signature& s) { s.entries[0].url = "data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg=="; },
                "padding-right: 5px;\"><span", "data:"},
        CssCase{"otherScheme", [](Signature& s) { s.entries[0].url = "ftp://files.example.com"; },
                "padding-right: 5px;\"><span", "ftp:"},
        CssCase{"smsKept", [](Signature& s) { s.entries[0].url = "sms:+15551234567"; },
                "<a href=\"sms:+15551234567\"><span", ""},
        CssCase{"httpInCapitalsKept", [](Signature& s) { s.logoLink = "HTTP://EXAMPLE.COM"; },
                "<a href=\"HTTP://EXAMPLE.COM\"><img", ""},
        CssCase{"phoneKept", [](Signature& s) { s.entries[0].url = "+1 555 123 4567"; },
                "<a href=\"tel:+1 555 123 4567\"><span", ""},
        CssCase{"mailKept", [](Signature& s) { s.entries[0].url = "ada@example.com"; },
                "<a href=\"mailto:ada@example.com\"><span", ""}),
    [](const auto& info) { return info.param.name; });

// The email-safe form: the same document, with each rule of the style
// sheet also on the elements it applies to and the attributes older mail
// programs read. (That it renders as the copy form does is checked on the
// real web engine.)
TEST(HtmlGenerator, EmailSafeFormCarriesTheStyleSheetOnEveryElement)
{
    // Turns on every optional part, from logo link to spacer row, so that each rule of the style
    // sheet has an element to be copied to.
    Signature signature = bareSignature();
    signature.logoUrl = "https://example.com/logo.png";
    signature.logoLink = "example.com";
    signature.shouldShowLogoDivider = true;
    signature.logoDividerWidth = 2.0F;
    signature.logoDividerColor = "#336699";
    signature.contentPadding = 12;
    signature.backgroundColor = "#fdfdfe";
    signature.entries.push_back(plainEntry("Hello"));
    signature.entries[0].url = "ada@example.com";
    signature.entries[0].iconUrl = "https://example.com/i.png";
    signature.entries[0].verticalSpacing = 4;

    // The style sheet's rule for tables, rows and cells. It comes first in each of their style
    // attributes and the element's own declarations follow, so that those win, as padding-right
    // does over the padding of 0.
    const std::string rule = "margin: 0; padding: 0; border-spacing: 0;";
    // The opening of a row table, used for all three bands. The caller adds the cells and the
    // closing tags.
    const std::string rowTable = "<table class=\"signature-entry-row\" cellpadding=\"0\" cellspacing=\"0\" border=\"0\" "
                                 "style=\"" + rule + " display: table;\"><tr style=\"" + rule + "\">";
    // Sizes appear twice, as an attribute for programs that ignore CSS and as a style: 75 for the
    // logo, 24 for the icon, 80 for the divider cell and 4 for the spacer. The text span is the
    // same as in the copied form, because no style sheet rule applies to it.
    const std::string expectedBody =
        "<body bgcolor=\"#fdfdfe\" style=\"background-color: #fdfdfe;\">" + rowTable + "</tr></table>" +
        "<table cellpadding=\"0\" cellspacing=\"0\" border=\"0\" style=\"" + rule + "\"><tr style=\"" + rule + "\">" +
        "<td class=\"signature-logo\" style=\"" + rule + " padding-right: 5px; vertical-align: middle;\">"
        "<a href=\"https://example.com\"><img src=\"https://example.com/logo.png\" width=\"75\" alt=\"\" "
        "style=\"width: 75px;\"></a></td>"
        "<td class=\"divider-wrapper\" height=\"80\" style=\"" + rule + " padding-right: 12px; height: 80px;\">"
        "<div class=\"divider\" style=\"width: 2.0px; background-color: #336699; height: 100%;\"></div></td>"
        "<td style=\"" + rule + "\">" + rowTable +
        "<td class=\"signature-entry\" style=\"" + rule + " vertical-align: middle; padding-right: 5px;\">"
        "<a style=\"text-decoration: none;\" href=\"mailto:ada@example.com\">"
        "<img src=\"https://example.com/i.png\" width=\"24\" alt=\"\" style=\"width: 24px; vertical-align: middle; "
        "margin-right: 5px;\">" + plainSpan("Hello") + "</a></td>"
        "<tr style=\"" + rule + " height:4px;\"><td height=\"4\" style=\"" + rule + "\"></td></tr></tr></table>"
        "</td></tr></table>" + rowTable + "</tr></table></body></html>";

    const std::string html = HtmlGenerator::generateEmailSafeHtml(signature);
    // The head is the same as in the copied form. It already ends with the start of the body tag,
    // so that part is cut from the expected body to avoid having it twice.
    EXPECT_EQ(html, head("5", "2.0", "#336699", "12") + expectedBody.substr(std::string("<body ").size()));
}

TEST(HtmlGenerator, EmailSafeFormNamesOnlyOpaqueBackgroundsInBgcolor)
{
    Signature signature = bareSignature();
    // The bgcolor attribute has no notation for transparency. The six-digit colours go into both
    // places, the second with its hash added; the eight-digit one, the 00FFFFFF marker and a
    // rejected value stay in the style only.
    for (const auto& [stored, body] : std::vector<std::pair<std::string, std::string>>{
             {"#fdfdfe", "<body bgcolor=\"#fdfdfe\" style=\"background-color: #fdfdfe;\">"},
             {"ff8800", "<body bgcolor=\"#ff8800\" style=\"background-color: #ff8800;\">"},
             {"#ff880080", "<body style=\"background-color: #ff880080;\">"},
             {"00FFFFFF", "<body style=\"background-color: 00FFFFFF;\">"},
             {"red\" onload=\"x", "<body style=\"background-color: 00FFFFFF;\">"}}) {
        signature.backgroundColor = stored;
        EXPECT_THAT(HtmlGenerator::generateEmailSafeHtml(signature), HasSubstr(body)) << stored;
    }
}

TEST(HtmlGenerator, HugeRowNumbersStayBounded)
{
    Signature signature = bareSignature();
    // Writing out every gap would take about a million bytes for row 20000 alone, at 52 bytes per
    // empty table, and would not end for the other number. That one is the largest 64-bit value,
    // so counting one past it would overflow.
    signature.entries = {plainEntry("first", 0), plainEntry("far", 9223372036854775807LL), plainEntry("mid", 20000)};
    const std::string html = HtmlGenerator::generateHtml(signature);
    // The limit of 5000 bytes leaves room for the head and three rows but not for filled gaps. The
    // checks below make sure that shortening the gaps does not disturb the order of the rows.
    EXPECT_LT(html.size(), 5000U);
    EXPECT_LT(html.find(">first<"), html.find(">mid<"));
    EXPECT_LT(html.find(">mid<"), html.find(">far<"));
}

TEST(HtmlGenerator, LogsTheDocumentsSizeAndDigestButNeverItsContent)
{
    std::vector<std::string> lines;
    // The sink holds a reference to the local list, so it has to be taken out before this test
    // ends.
    DebugLog::setSink([&](std::string_view line) { lines.emplace_back(line); });
    DebugLog::setEnabled(true);
    Signature signature = bareSignature();
    signature.entries = {plainEntry("jane@example.com", 0)};
    const std::string html = HtmlGenerator::generateHtml(signature);
    const std::string again = HtmlGenerator::generateHtml(signature);
    // As long as the text it replaces, so the document keeps its size and the two log lines can
    // differ only in the digest.
    signature.entries[0].detailText = "john@example.com";
    HtmlGenerator::generateHtml(signature);
    // Logging is shared by the whole program, so it is reset before the first assertion; a failing
    // ASSERT leaves the test at once and would skip a reset placed after it.
    DebugLog::setEnabled(false);
    DebugLog::setSink({});
    ASSERT_EQ(html, again);
    // One line for each of the three generated documents.
    ASSERT_EQ(lines.size(), 3U);
    // The size is that of the returned string, and the digest is shortened to 12 hex digits.
    EXPECT_THAT(lines[0], ::testing::MatchesRegex("HTML generated: " + std::to_string(html.size()) +
                                                  " bytes, sha256 [0-9a-f]{12}"));
    EXPECT_EQ(lines[0], lines[1]) << "the same document logs the same digest";
    EXPECT_NE(lines[0], lines[2]);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("example.com"), std::string::npos) << line;
}

// A person's values are text in the document: markup shows as typed, and a
// link they make is kept only when it leads somewhere safe.
TEST(HtmlGenerator, FilledFieldsStayTextAndMakeOnlySafeLinks)
{
    Signature signature = Signature::makeNew({});
    SignatureEntry name = SignatureEntry::makeNew();
    // Placeholders stand in the text and in the link, so the link's scheme is known only after
    // filling. The generator has to judge the filled value.
    name.detailText = "{{Name}}";
    name.url = "{{Website}}";
    SignatureEntry phone = SignatureEntry::makeNew();
    phone.detailText = "{{Phone}}";
    phone.url = "{{Phone}}";
    phone.row = 2;
    signature.entries = {name, phone};
    // Both sets of values go into the same signature, so the second result must not contain
    // anything from the first.
    const auto html = [&](const FieldValues& values) {
        return HtmlGenerator::generateHtml(SignatureFields::filled(signature, values));
    };

    // The name shows as typed because it is escaped, the script address makes no link, and the
    // phone number, which has no scheme, becomes a tel link with its spaces kept.
    const std::string hostile = html({{"Name", "<img src=x onerror=alert(1)>"},
                                      {"Website", "javascript:alert(1)"},
                                      {"Phone", "+1 202 555 0142"}});
    EXPECT_THAT(hostile, testing::HasSubstr("&lt;img src=x onerror=alert(1)&gt;"));
    EXPECT_THAT(hostile, testing::Not(testing::HasSubstr("javascript:")));
    EXPECT_THAT(hostile, testing::HasSubstr("href=\"tel:+1 202 555 0142\""));

    // The same field with an ordinary address does make a link, so the check above did not pass
    // merely because website links are missing.
    EXPECT_THAT(html({{"Name", "Ada"}, {"Website", "ada.example.com"}, {"Phone", "+1 202 555 0142"}}),
                testing::HasSubstr("href=\"https://ada.example.com\""));
}

}  // namespace
}  // namespace inkvane
