/*
 * Checks what the compatibility report says about signature HTML, measured against the caniemail
 * data set in the resources directory. Most tests start from a small signature whose images have
 * public addresses, change one trait, generate the email-safe or the copied HTML and pass it to
 * the report. Two lookup helpers then pick a finding by its slug and a client within it by name.
 * The expected notes, levels and versions come from the data set, so exchanging that file can
 * change what these tests must expect.
 */
#include "render/CompatibilityReport.h"
#include "render/HtmlGenerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace inkvane {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Loaded on the first call and kept for the rest of the run, so the tests share one parsed copy.
// Being local to the function, it is read while a test runs, and a missing or broken file fails
// that test instead of stopping the program before main.
const CanIEmailData& dataSet()
{
    static const CanIEmailData data =
        CanIEmailData::load(std::filesystem::path(INKVANE_SOURCE_DIR) / "resources" / "caniemail" / "caniemail.json");
    return data;
}

// The baseline that the tests vary. Its logo and icon are https addresses, so no finding about
// embedded or SVG images arises until a test puts one in. Clearing the entries leaves exactly the
// one added here.
Signature publicSignature()
{
    Signature signature = Signature::makeBlank("https://cdn.example.com/logo.png");
    signature.entries.clear();
    SignatureEntry entry = SignatureEntry::makeNew();
    entry.detailText = "Ada Lovelace";
    entry.url = "ada@example.com";
    entry.iconUrl = "https://cdn.example.com/mail.png";
    signature.entries.push_back(entry);
    return signature;
}

// Returns null when the report has no such finding, so callers assert before they read it. They
// also keep the report in a local variable for as long as they use the pointer.
const CompatibilityFinding* findingOf(const CompatibilityReport& report, const std::string& slug)
{
    for (const CompatibilityFinding& finding : report.findings()) {
        if (finding.slug == slug) {
            return &finding;
        }
    }
    return nullptr;
}

// Null means the finding does not list that client, which is different from listing it with full
// or partial support.
const ClientSupport* clientOf(const CompatibilityFinding& finding, const std::string& client)
{
    for (const ClientSupport& support : finding.clients) {
        if (support.client == client) {
            return &support;
        }
    }
    return nullptr;
}

// The flag is true here, with the email-safe form, and false in the test of the copied HTML. It
// goes with the form of the HTML, whose style sheet matters more or less accordingly.
CompatibilityReport mailReport(const Signature& signature)
{
    return CompatibilityReport::of(HtmlGenerator::generateEmailSafeHtml(signature), true, dataSet());
}

TEST(CompatibilityReport, APublicSignatureForMailBreaksNothing)
{
    const CompatibilityReport report = mailReport(publicSignature());
    EXPECT_FALSE(report.breaksForMajorClient()) << report.text();
    // The finding is still listed, because support is partial, but it does not count as a
    // breakage: the email-safe form repeats the style rules on the elements themselves.
    const CompatibilityFinding* style = findingOf(report, "html-style");
    ASSERT_NE(style, nullptr) << "Gmail and Outlook for Windows support <style> only partly";
    EXPECT_FALSE(style->breaks);
    EXPECT_THAT(style->consequence, HasSubstr("the signature looks the same"));
    EXPECT_THAT(report.text(), HasSubstr("Nothing breaks for the major mail clients."));
}

TEST(CompatibilityReport, TheCopiedHtmlLosesItsLayoutWhereTheStyleSheetIsDropped)
{
    // In the copied form the logo spacing and the divider's size stand only in the style sheet, so
    // a client that drops it loses them and the same feature now breaks.
    const std::string html = HtmlGenerator::generateHtml(publicSignature());
    const CompatibilityReport report = CompatibilityReport::of(html, false, dataSet());
    const CompatibilityFinding* style = findingOf(report, "html-style");
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->breaks);
    EXPECT_EQ(style->consequence,
              "Gmail (mobile web) may drop the style sheet: the logo divider disappears and the spacing changes");
    ASSERT_NE(clientOf(*style, "Gmail (web)"), nullptr);
    EXPECT_EQ(clientOf(*style, "Gmail (web)")->level, ClientSupport::Level::partial);
    EXPECT_THAT(clientOf(*style, "Gmail (iPhone and iPad app)")->notes,
                ::testing::Contains("Partial. Not supported with non Google accounts."));
}

// Each case against what the data set says of the feature.
struct FeatureCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // A function rather than a finished string, so the signature is built when the test runs and
    // not while the program starts.
    std::function<std::string()> html;
    const char* slug;
    bool breaks;
    const char* consequence;
    const char* droppingClient;  // a client the data set marks as not supporting it
};

class CompatibilityFindingTest : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(CompatibilityFindingTest, MatchesTheDataSet)
{
    const CompatibilityReport report = CompatibilityReport::of(GetParam().html(), true, dataSet());
    const CompatibilityFinding* finding = findingOf(report, GetParam().slug);
    ASSERT_NE(finding, nullptr) << report.text();
    EXPECT_EQ(finding->breaks, GetParam().breaks);
    // The whole report is compared with the one finding, so a case with breaks set to false must
    // not contain a second feature that does break.
    EXPECT_EQ(report.breaksForMajorClient(), GetParam().breaks);
    EXPECT_EQ(finding->consequence, GetParam().consequence);
    const ClientSupport* dropping = clientOf(*finding, GetParam().droppingClient);
    ASSERT_NE(dropping, nullptr);
    EXPECT_EQ(dropping->level, ClientSupport::Level::dropped);
}

INSTANTIATE_TEST_SUITE_P(
    Signatures, CompatibilityFindingTest,
    ::testing::Values(
        FeatureCase{"embeddedLogo",
                    [] {
                        Signature signature = publicSignature();
                        signature.logoUrl = "data:image/png;base64,iVBORw0KGgo=";
                        return HtmlGenerator::generateEmailSafeHtml(signature);
                    },
                    "image-base64", true,
                    "Gmail will not show the logo: embedded images are not displayed", "Gmail (Android app)"},
        FeatureCase{"embeddedLogoAndIcons",
                    [] {
                        // The logo and both icons are embedded. The entry is doubled first and the
                        // loop then covers the two, which gives the logo and 2 images in the
                        // expected sentence.
                        Signature signature = publicSignature();
                        signature.logoUrl = "data:image/jpeg;base64,/9j/4AAQ";
                        signature.entries.push_back(signature.entries[0]);
                        for (SignatureEntry& entry : signature.entries) {
                            entry.iconUrl = "data:image/png;base64,iVBORw0KGgo=";
                        }
                        return HtmlGenerator::generateEmailSafeHtml(signature);
                    },
                    "image-base64", true,
                    "Gmail will not show the logo and 2 images: embedded images are not displayed", "Gmail (web)"},
        FeatureCase{"svgIcon",
                    [] {
                        Signature signature = publicSignature();
                        // The query after the extension must not hide that the image is an SVG.
                        signature.entries[0].iconUrl = "https://cdn.example.com/icons/mail.svg?v=3";
                        return HtmlGenerator::generateEmailSafeHtml(signature);
                    },
                    "image-svg", true,
                    "Gmail (web) and Gmail (mobile web) will not show the SVG images",
                    "Gmail (web)"},
        FeatureCase{"borderRadius",
                    [] {
                        // Written by hand, with single quotes and an unquoted source, so the
                        // report is tested on markup the generator does not write. Square corners
                        // change the look only, hence no breakage.
                        return std::string("<table><tr><td style='border-radius: 8px; padding: 4px'>"
                                           "<img src=logo.png></td></tr></table>");
                    },
                    "css-border-radius", false, "Outlook for Windows will show square corners",
                    "Outlook for Windows"}),
    [](const auto& info) { return info.param.name; });

// The newest version counts; older ones still in use that lack support
// make it partial, named.
TEST(CompatibilityReport, OutlookForWindowsNamesTheVersionsThatDropEmbeddedImages)
{
    Signature signature = publicSignature();
    signature.logoUrl = "data:image/png;base64,iVBORw0KGgo=";
    const CompatibilityReport report = mailReport(signature);
    const CompatibilityFinding* finding = findingOf(report, "image-base64");
    ASSERT_NE(finding, nullptr);
    const ClientSupport* outlook = clientOf(*finding, "Outlook for Windows");
    ASSERT_NE(outlook, nullptr);
    // Partial although five versions lack support, since the newest one decides between partial
    // and dropped.
    EXPECT_EQ(outlook->level, ClientSupport::Level::partial);
    EXPECT_THAT(report.text(), HasSubstr("    Outlook for Windows: partly supported (versions 2007 2010 2013 2016 2019)"));
    EXPECT_EQ(outlook->versions, (std::vector<std::string>{"2007", "2010", "2013", "2016", "2019"}));
    EXPECT_THAT(outlook->notes, ::testing::Contains("Partial: Does not render Base 64 gif format."));
}

TEST(CompatibilityReport, ASignatureOverGmailsLimitIsClipped)
{
    Signature signature = publicSignature();
    // The text alone is 112640 bytes, over the limit of 102 times 1024, which is 104448. The
    // markup adds a little more, so the expected message fixes only the leading 11 of the size.
    signature.entries[0].detailText = std::string(110 * 1024, 'x');
    const CompatibilityReport report = mailReport(signature);
    EXPECT_TRUE(report.clippedByGmail());
    EXPECT_TRUE(report.breaksForMajorClient());
    EXPECT_THAT(report.breakages().front(), StartsWith("Gmail will clip the message: the signature alone is 11"));
    EXPECT_THAT(report.breakages().front(), HasSubstr(" KB, over the 102 KB Gmail shows"));

    EXPECT_FALSE(mailReport(publicSignature()).clippedByGmail());
}

TEST(CompatibilityReport, TheJsonFormCarriesEveryFinding)
{
    Signature signature = publicSignature();
    signature.logoUrl = "data:image/png;base64,iVBORw0KGgo=";
    const CompatibilityReport report = mailReport(signature);
    const auto json = nlohmann::json::parse(report.json());
    EXPECT_EQ(json["breaks"], true);
    EXPECT_EQ(json["bytes"], report.bytes());
    // The same 102 KB limit as in the clipping message, given here in bytes.
    EXPECT_EQ(json["gmailClipBytes"], 104448);
    ASSERT_EQ(json["findings"].size(), report.findings().size());
    EXPECT_EQ(json["findings"][0]["feature"], "image-base64");
    EXPECT_EQ(json["findings"][0]["clients"][0]["support"], "none");
}

// Whatever HTML it is given, the report reads it to the end.
TEST(CompatibilityReport, BrokenMarkupIsReadWithoutFault)
{
    // The inputs end inside a tag, a style sheet or an attribute, or hold stray brackets and
    // closing tags. The byte count must equal the input's length, whatever could be made of it.
    for (const char* html : {"<style", "<style>", "<img src=\"data:", "<td class='signature-logo'><img src=x.svg",
                             "<", "<<>>", "<a href=mailto:x", "<table style=\"border-radius", "</td></td>", ""}) {
        const CompatibilityReport report = CompatibilityReport::of(html, false, dataSet());
        EXPECT_EQ(report.bytes(), std::string_view(html).size());
    }
    // The image tag is never closed, yet its source must still be found at the end of the input.
    const CompatibilityReport svg = CompatibilityReport::of("<td class='signature-logo'><img src=x.svg", true, dataSet());
    EXPECT_NE(findingOf(svg, "image-svg"), nullptr);
}

TEST(CanIEmailData, SomethingElseThanTheDataSetIsRefused)
{
    // Besides text that is not JSON, there is valid JSON of the wrong shape: a bare array, an
    // empty list and a slug that is a number. Exceptions of nlohmann/json do not derive from
    // std::runtime_error, so one let through unchanged would fail here.
    for (const char* text : {"", "[]", "{\"data\": []}", "{\"data\": [{\"slug\": 3}]}", "not json"}) {
        EXPECT_THROW(CanIEmailData::parse(text), std::runtime_error) << text;
    }
}

}  // namespace
}  // namespace inkvane
