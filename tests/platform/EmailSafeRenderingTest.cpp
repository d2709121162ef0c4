// The email-safe HTML on the real web engine: with every style element
// removed, as many mail programs do, it draws pixel for pixel what the
// copied HTML draws with its style sheet.
#include "model/SignatureDecoder.h"
#include "platform/WebEnginePreview.h"
#include "render/HtmlGenerator.h"

#include "tests/platform/ScriptAnswer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace inkvane;

namespace {

// The macro has to be a string literal, because it is joined to the text after it at compile time.
const QString resources = QStringLiteral(INKVANE_SOURCE_DIR "/resources/");

// The starter content names its images "seeded:<file under resources/>";
// here they go in as data: URLs, so that the page needs no server.
QString withImagesInline(QString json)
{
    static const QRegularExpression seeded(QStringLiteral("seeded:([A-Za-z0-9/_.-]+)"));
    QRegularExpressionMatch match;
    // Each replacement shifts the offsets of what follows, so the text is matched afresh every
    // time. The loop ends because the inserted data never contains "seeded:", and an image that
    // does not open fails the test but is still replaced, with empty data.
    while ((match = seeded.match(json)).hasMatch()) {
        QFile image(resources + match.captured(1));
        EXPECT_TRUE(image.open(QIODevice::ReadOnly)) << match.captured(1).toStdString();
        json.replace(match.capturedStart(), match.capturedLength(),
                     QStringLiteral("data:image/png;base64,") + QString::fromLatin1(image.readAll().toBase64()));
    }
    return json;
}

QString withoutStyleElements(const QString& html)
{
    // The shortest match matters: with two style elements a greedy one would also remove all the
    // content between them. The dot has to match line breaks because a style sheet can span
    // several lines.
    static const QRegularExpression style(QStringLiteral("<style[^>]*>.*?</style>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return QString(html).remove(style);
}

std::string iconDataUrl()
{
    QFile image(resources + QStringLiteral("icons/phone-dark.png"));
    image.open(QIODevice::ReadOnly);
    return "data:image/png;base64," + image.readAll().toBase64().toStdString();
}

class EmailSafeRenderingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pictures are taken from the screen and compared pixel by pixel, so the view needs a
        // fixed size and has to be visible before the first page loads.
        preview.resize(760, 420);
        preview.move(0, 0);
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    }

    // What the page draws once it and its images are loaded.
    QImage rendered(const QString& html)
    {
        // The spy is attached before loading starts so that the signal cannot be missed.
        QSignalSpy finished(&preview, &WebPreview::loadFinished);
        preview.loadHtml(html);
        EXPECT_TRUE(finished.wait(15000) && finished.first().first().toBool());
        // Asks the page repeatedly until every image has finished. A script that gives no answer
        // in time counts as not loaded yet, and the outer wait tries again.
        const auto loaded = [this] {
            const auto answer = inkvane::testing::awaitScriptAnswer(
                preview, QStringLiteral("Array.from(document.images).every(i => i.complete)"), 5000);
            return answer && answer->value.toBool();
        };
        EXPECT_TRUE(QTest::qWaitFor(loaded, 10000));
        // Loaded does not mean painted, so the engine gets a moment to bring the final picture to
        // the screen.
        QTest::qWait(300);
        QApplication::processEvents();
        const QPoint origin = preview.mapToGlobal(QPoint(0, 0));
        // Window 0 stands for the whole screen, from which the area of the view is cut out.
        // Anything lying over the view would be in the picture too.
        return preview.screen()->grabWindow(0, origin.x(), origin.y(), preview.width(), preview.height()).toImage();
    }

    // The copied HTML with its style sheet against the email-safe HTML
    // without any style element (and with it, as programs that keep it show).
    void expectSameDrawing(const Signature& signature, const std::string& name)
    {
        const QString copied = QString::fromStdString(HtmlGenerator::generateHtml(signature));
        const QString emailSafe = QString::fromStdString(HtmlGenerator::generateEmailSafeHtml(signature));
        // All three pages go through the same view one after the other, so size and position
        // cannot cause a difference. Comparing images compares their pixels, with no tolerance.
        const QImage expected = rendered(copied);
        const QImage stripped = rendered(withoutStyleElements(emailSafe));
        const QImage kept = rendered(emailSafe);
        const bool same = stripped == expected && kept == expected;
        EXPECT_TRUE(same) << name;
        // Saves the pictures only on a difference, so that they can be looked at side by side.
        if (!same) {
            const QString folder = QDir::tempPath() + QStringLiteral("/inkvane-email-safe-");
            expected.save(folder + QString::fromStdString(name) + QStringLiteral("-copied.png"));
            stripped.save(folder + QString::fromStdString(name) + QStringLiteral("-email-safe.png"));
        }
    }

    WebEnginePreview preview;
};

Signature entryRich()
{
    Signature signature = Signature::makeBlank(iconDataUrl());
    signature.logoLink = "https://example.com";
    signature.logoSize = 60;
    signature.logoSpacingFromContent = 14;
    signature.contentPadding = 9;
    signature.logoDividerWidth = 3.0F;
    signature.logoDividerColor = "#cc3300";
    signature.entries.clear();
    // One link of each kind, picked in turn by i % 5; entries 3 and 8 get the empty one.
    const char* links[] = {"+1 555 123 4567", "ada@example.com", "https://example.com/a", "", "example.com"};
    // The settings repeat with different periods, from 2 to 7, so twelve entries cover many
    // combinations. The plain arithmetic keeps the result the same on every run.
    for (int i = 0; i < 12; ++i) {
        SignatureEntry entry = SignatureEntry::makeNew();
        entry.detailText = "Entry " + std::to_string(i) + " R&D";
        entry.url = links[i % 5];
        entry.fontFamily = i % 2 ? "Georgia" : "DejaVu Sans";
        entry.fontSize = 11 + i % 4;
        entry.textColor = i % 3 ? "#222222" : "#0e326a";
        // Every fourth entry moves down a row, which makes some places collide: entry 0 lands in
        // row 1, column 2, and so does entry 3. Columns count down within each group of three, so
        // the entries are not stored in the order of their columns.
        entry.row = i / 3 + (i % 4 == 0 ? 1 : 0);
        entry.column = 2 - i % 3;
        // Entries 1, 5 and 9 are top entries, 2, 6 and 10 are bottom entries, and the other six
        // are neither.
        entry.isTopEntry = i % 4 == 1;
        entry.isBottomEntry = i % 4 == 2;
        entry.textIsBold = i % 5 == 0;
        entry.textIsItalicized = i % 6 == 0;
        entry.textIsUnderlined = i % 3 == 0;
        entry.textIsCrossedThrough = i % 7 == 0;
        entry.verticalSpacing = i % 3 * 4;
        entry.padding = 3 + i % 5;
        entry.rowDividerEnabled = i % 4 == 3;
        entry.rowDividerHeight = 2.0;
        entry.rowDividerWidth = 120;
        entry.rowDividerColor = "#999999";
        if (i % 2 == 0) {
            entry.iconUrl = iconDataUrl();
            entry.iconSize = 12 + i;
        }
        signature.entries.push_back(entry);
    }
    return signature;
}

}  // namespace

TEST_F(EmailSafeRenderingTest, EveryStarterTemplateLooksTheSameWithoutItsStyleSheet)
{
    const QStringList templates = QDir(resources + QStringLiteral("templates")).entryList({QStringLiteral("*.json")});
    // Without this, a wrong folder would give an empty list and the loop would pass without
    // comparing anything.
    ASSERT_GE(templates.size(), 12);
    for (const QString& name : templates) {
        QFile file(resources + QStringLiteral("templates/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const Signature signature = SignatureDecoder::decode(withImagesInline(QString::fromUtf8(file.readAll())).toStdString());
        expectSameDrawing(signature, name.toStdString());
    }
}

struct EdgeCase {
    // It becomes part of the file names of saved pictures, so it should hold only characters that
    // suit one.
    const char* name;
    std::function<void(Signature&)> change;
};

TEST_F(EmailSafeRenderingTest, EdgeCasesLookTheSameWithoutTheStyleSheet)
{
    const std::vector<EdgeCase> cases = {
        {"allBandsDividerOn", [](Signature&) {}},
        {"dividerOff", [](Signature& s) { s.shouldShowLogoDivider = false; }},
        {"noLogo", [](Signature& s) { s.logoUrl.reset(); }},
        {"background", [](Signature& s) { s.backgroundColor = "#e8f0f8"; }},
        {"translucentBackground", [](Signature& s) { s.backgroundColor = "#ff880080"; }},
        {"emptyRows", [](Signature& s) {
             // Rows 0 to 3 become 0, 3, 6 and 9, which leaves two empty rows between neighbours.
             for (SignatureEntry& entry : s.entries)
                 entry.row *= 3;
         }},
        {"noIcons", [](Signature& s) {
             for (SignatureEntry& entry : s.entries)
                 entry.iconUrl.reset();
         }},
        {"sideBandOnly", [](Signature& s) {
             for (SignatureEntry& entry : s.entries)
                 entry.isTopEntry = entry.isBottomEntry = false;
         }},
        {"noEntries", [](Signature& s) { s.entries.clear(); }},
    };
    for (const EdgeCase& edge : cases) {
        // Each case starts from a fresh signature, so changes do not add up from one to the next.
        Signature signature = entryRich();
        edge.change(signature);
        expectSameDrawing(signature, edge.name);
    }
}

// The comparison can tell: without its style sheet the copied HTML loses
// the logo divider and its spacing.
TEST_F(EmailSafeRenderingTest, TheCopiedHtmlWithoutItsStyleSheetLooksDifferent)
{
    const Signature signature = entryRich();
    const QString copied = QString::fromStdString(HtmlGenerator::generateHtml(signature));
    EXPECT_NE(rendered(withoutStyleElements(copied)), rendered(copied));
}

// A family whose name has a blank and a digit applies once it is quoted.
TEST_F(EmailSafeRenderingTest, FamiliesWithDigitsApply)
{
    Signature signature = entryRich();
    // Unquoted, the "2" is not a valid CSS identifier and the browser would drop the whole
    // declaration. Entry 0 is changed because the script below finds its span by that text.
    signature.entries[0].fontFamily = "Exo 2";
    // Called only to load the page for the script; the picture is not used.
    rendered(QString::fromStdString(HtmlGenerator::generateEmailSafeHtml(signature)));
    const auto family = inkvane::testing::awaitScriptAnswer(
        preview, QStringLiteral("getComputedStyle(Array.from(document.querySelectorAll('span'))"
                                 ".find(s => s.textContent === 'Entry 0 R&D')).fontFamily"), 5000);
    ASSERT_TRUE(family);
    // The computed value repeats the declared name even if the font is not installed, so the test
    // does not depend on the fonts of the machine.
    EXPECT_EQ(family->value.toString(), QStringLiteral("\"Exo 2\""));
}
