// The editor's preview follows edits by updating the page in place on the
// real web engine: the page after an update is the page a load of the same
// signature gives, nothing in the signature's texts runs, and the preview
// stays where the user scrolled it.
#include "tests/app/editor/WebEngineEditorTest.h"

#include "render/HtmlGenerator.h"

#include <QSignalSpy>

#include <functional>

namespace inkvane::testing {
namespace {

constexpr const char* iconDataUrl =
    "data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24'>"
    "<circle cx='12' cy='12' r='10' fill='%231338E5'/></svg>";

// The page as markup, without the number the preview gives each document.
const QString serializedDocument =
    QStringLiteral("new XMLSerializer().serializeToString(document).replace(/inkvane-load:[0-9]+/, '')");

struct SignatureChange {
    const char* what;
    std::function<void(Signature&)> apply;
};

class LivePreviewTest : public WebEngineEditorTest {
protected:
    // Hands the editor a changed signature, as the header row does, and
    // waits for the preview to show it.
    void changeSignature(const Signature& changed)
    {
        QSignalSpy updates(&enginePreview(), &WebPreview::updatedInPlace);
        QSignalSpy loads(&enginePreview(), &WebPreview::loadFinished);
        editor_->headerDidChangeSignature(changed);
        ASSERT_TRUE(updates.wait(patience));
        EXPECT_EQ(loads.size(), 0) << "updated in place";
    }

    QString documentAfterLoading(const Signature& signature)
    {
        QSignalSpy loads(&enginePreview(), &WebPreview::loadFinished);
        enginePreview().loadHtml(QString::fromStdString(HtmlGenerator::generateHtml(signature)));
        EXPECT_TRUE(loads.wait(patience));
        return evaluate(serializedDocument).toString();
    }
};

TEST_F(LivePreviewTest, AnUpdatedPageIsThePageALoadGives)
{
    const SignatureChange changes[] = {
        {"entries in all three bands",
         [](Signature& s) {
             s.entries[0].isTopEntry = true;
             s.entries[2].isBottomEntry = true;
             SignatureEntry added = SignatureEntry::makeNew();
             added.detailText = "Added";
             added.url = "ann@example.com";
             added.row = 1;
             added.column = 1;
             s.entries.push_back(added);
         }},
        {"dividers",
         [](Signature& s) {
             s.shouldShowLogoDivider = !s.shouldShowLogoDivider;
             s.logoDividerColor = "#ff0000";
             s.shouldshowContentDivider = true;
             s.contentDividerColor = "#00ff00";
             s.entries[1].rowDividerEnabled = true;
             s.entries[1].rowDividerColor = "#0000ff";
         }},
        {"icons",
         [](Signature& s) {
             s.entries[0].iconUrl = iconDataUrl;
             s.entries[3].iconUrl = iconDataUrl;
             s.entries[3].iconSize = 30;
         }},
        {"background", [](Signature& s) { s.backgroundColor = "#f0e0d0"; }},
        {"texts with markup",
         [](Signature& s) {
             s.entries[0].detailText = "<script>document.body.setAttribute('data-ran', 'script')</script>R&D";
             s.entries[1].detailText = "<img src=\"x\" onerror=\"document.body.setAttribute('data-ran', 'handler')\">";
         }},
        {"fewer entries and no logo",
         [](Signature& s) {
             s.entries.erase(s.entries.begin() + 1, s.entries.end());
             s.logoUrl.reset();
         }},
    };
    Signature signature = sampleSignature(4);
    openEditor(signature);
    waitForCurrentPreview();
    for (const SignatureChange& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply(signature);

        changeSignature(signature);
        const QString updated = evaluate(serializedDocument).toString();
        EXPECT_TRUE(evaluate("document.body.getAttribute('data-ran')").isNull());

        EXPECT_EQ(updated.toStdString(), documentAfterLoading(signature).toStdString());
    }
}

TEST_F(LivePreviewTest, TypingKeepsThePreviewWhereTheUserScrolledIt)
{
    Signature signature = sampleSignature(60);
    for (SignatureEntry& entry : signature.entries)
        entry.fontSize = 30;
    openEditor(signature);
    waitForCurrentPreview();
    // After a load the preview is zoomed and put back at its start once.
    QTest::qWait(SignatureEditViewController::previewSettleMilliseconds + 200);
    evaluate("window.scrollTo(0, 400); true");
    ASSERT_EQ(evaluate("window.scrollY").toInt(), 400);
    QSignalSpy loads(&enginePreview(), &WebPreview::loadFinished);

    FormTextField* text = entryField(30, "tfText");
    text->setFocus();
    QTest::keyClicks(text, " and more");
    waitForText("Entry 30 and more");
    typeInto(text, "Entry 30 changed");
    waitForText("Entry 30 changed");
    QTest::qWait(SignatureEditViewController::previewSettleMilliseconds + 200);

    EXPECT_EQ(evaluate("window.scrollY").toInt(), 400);
    EXPECT_DOUBLE_EQ(enginePreview().zoomFactor(), SignatureEditViewController::previewZoom);
    EXPECT_EQ(loads.size(), 0);
}

}  // namespace
}  // namespace inkvane::testing
