// The preview on the real web engine: what content may and may not do.
#include "platform/AccessiblePreview.h"
#include "platform/WebEnginePreview.h"

#include "tests/platform/ScriptAnswer.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace inkvane;

namespace {

// One shown preview serves as the object under test. GoogleTest builds a new fixture for each
// test, so zoom, scroll position and loaded page do not carry over. The helpers turn the engine's
// asynchronous loads and script answers into plain calls by waiting for them.
class WebEnginePreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        preview.resize(400, 300);
        preview.show();
    }

    // The spy is attached before the load starts, so the signal cannot slip by. The result is
    // false both when no signal comes within 15 seconds and when the first one reports failure,
    // which is why callers wrap this in ASSERT_TRUE: after a failed load the later checks would
    // mean nothing.
    bool load(const QString& html)
    {
        QSignalSpy finished(&preview, &WebPreview::loadFinished);
        preview.loadHtml(html);
        return finished.wait(15000) && finished.first().first().toBool();
    }

    // A script that gives no answer within 10 seconds yields an invalid value, which reads as
    // empty text, so a comparison with expected text fails instead of the test hanging.
    ScriptResult run(const QString& script)
    {
        // No answer in time comes back as the error below.
        return inkvane::testing::awaitScriptAnswer(preview, script, 10000)
            .value_or(ScriptResult{QVariant(), QStringLiteral("no answer")});
    }

    WebEnginePreview preview;
};

}  // namespace

TEST_F(WebEnginePreviewTest, ApplicationScriptsRunAndReportTheirValueOrError)
{
    ASSERT_TRUE(load("<html><body><p id=\"name\">Ann Example</p></body></html>"));
    const ScriptResult value = run("document.getElementById('name').textContent");
    EXPECT_FALSE(value.error);
    EXPECT_EQ(value.value.toString(), "Ann Example");

    // The first statement is valid and the second throws, so the error has to come from running
    // the whole script and must name the missing function.
    const ScriptResult failure = run("var body = document.body;\nnoSuchFunction();");
    ASSERT_TRUE(failure.error);
    EXPECT_TRUE(failure.error->contains("noSuchFunction")) << failure.error->toStdString();
}

TEST_F(WebEnginePreviewTest, ScriptsInTheContentNeverRun)
{
    // The title works as the detector. An inline script would set it while the page is parsed, and
    // the image, whose source cannot be loaded, would set it through its error handler.
    ASSERT_TRUE(load("<html><head><title>before</title></head><body>"
                     "<script>document.title = 'ran';</script>"
                     "<img src=\"x\" onerror=\"document.title = 'handler ran'\">"
                     "<p>text</p></body></html>"));
    // Gives a handler that fires late the time to change the title; a check made at once could
    // pass too early.
    QTest::qWait(200);
    EXPECT_EQ(run("document.title").value.toString(), "before");
}

TEST_F(WebEnginePreviewTest, LinksRefreshesAndNewWindowsNeverLeaveThePage)
{
    // Three ways off the page: a refresh with a delay of 0 that needs no click, a link in the same
    // window and a link that asks for a new one.
    ASSERT_TRUE(load("<html><head><meta http-equiv=\"refresh\" content=\"0;url=https://example.com/\"></head><body>"
                     "<a id=\"same\" href=\"https://example.com/\">same window</a>"
                     "<a id=\"other\" href=\"https://example.com/\" target=\"_blank\">new window</a>"
                     "</body></html>"));
    // The clicks come from an application script, which runs although scripts in the content do
    // not.
    run("document.getElementById('same').click(); document.getElementById('other').click();");
    QTest::qWait(500);
    // Had the refresh or a click got through, the protocol would be https: here. The next check
    // looks for the old link as well, so the document itself must still be the one that was
    // loaded.
    EXPECT_TRUE(run("location.protocol").value.toString() == "data:");
    EXPECT_EQ(run("document.getElementById('same') !== null").value.toBool(), true);

    // Whatever holds back navigation must let the application's own loads pass, also after a page
    // that tried to leave.
    ASSERT_TRUE(load("<html><body><p id=\"second\">the application's own loads still work</p></body></html>"));
    EXPECT_EQ(run("document.getElementById('second').textContent").value.toString(),
              "the application's own loads still work");
}

// A preview that takes no focus never hands Tab to the links of its page,
// and to assistive technology it is an image named by its accessible name
// (as the application makes previews: the factory in place first).
TEST(WebEnginePreviewAccessTest, APreviewIsNoTabStopAndAnImageToAssistiveTechnology)
{
    // Qt keeps the accessible interface it first makes for an object, so a factory installed after
    // the first query would not be asked for this preview.
    AccessiblePreview::installFactory();
    WebEnginePreview preview;
    preview.resize(400, 300);
    preview.show();
    preview.setAccessibleName("Signature: Ann Example");
    QSignalSpy finished(&preview, &WebPreview::loadFinished);
    preview.loadHtml("<html><body><a href=\"https://example.com/\">one</a> <a href=\"mailto:a@b.c\">two</a>"
                     "</body></html>");
    ASSERT_TRUE(finished.wait(15000));
    EXPECT_EQ(preview.focusPolicy(), Qt::NoFocus);
    // The engine shows the page in inner widgets with focus policies of their own, so checking the
    // preview alone is not enough. The loop runs after the load, when those widgets exist.
    for (QWidget* inner : preview.findChildren<QWidget*>())
        EXPECT_EQ(inner->focusPolicy(), Qt::NoFocus) << inner->metaObject()->className();
    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(&preview);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->role(), QAccessible::Graphic);
    EXPECT_EQ(image->text(QAccessible::Name), "Signature: Ann Example");
    EXPECT_EQ(image->childCount(), 0) << "the page's links are not reachable";
}

TEST_F(WebEnginePreviewTest, ZoomStaysWhereItWasSet)
{
    // The body is far taller than the 300 pixel preview, so there is room to scroll to 500 below.
    ASSERT_TRUE(load("<html><body style=\"height: 3000px\">tall</body></html>"));
    preview.setZoomFactor(0.9);
    // Scrolling away first makes the return to the top a real change rather than the state the
    // page started in.
    run("window.scrollTo(0, 500);");
    preview.scrollToTopLeft();
    QTest::qWait(100);
    EXPECT_DOUBLE_EQ(preview.zoomFactor(), 0.9);
    EXPECT_EQ(run("window.scrollY").value.toInt(), 0);
}

TEST_F(WebEnginePreviewTest, OfOverlappingLoadsOnlyTheNewestIsReported)
{
    QSignalSpy finished(&preview, &WebPreview::loadFinished);
    // The loop does not return to the event loop between calls, so each load after the first
    // begins while an earlier one is under way. The texts run from 0 to 19, hence the 19 expected
    // below.
    for (int index = 0; index < 20; ++index)
        preview.loadHtml(QStringLiteral("<html><body><p id=\"n\">%1</p></body></html>").arg(index));
    ASSERT_TRUE(finished.wait(15000));
    // The wait above ends at the first signal. Only this extra time lets reports of the replaced
    // loads turn up, so that the count of 1 means something.
    QTest::qWait(500);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(run("document.getElementById('n').textContent").value.toString(), "19");
    EXPECT_EQ(run("document.body.innerText").value.toString().trimmed(), "19") << "the load number never shows";
}

namespace {

// The document as markup, without the number the preview gives each one.
const QString serializedDocument = QStringLiteral(
    "new XMLSerializer().serializeToString(document).replace(/inkvane-load:[0-9]+/, '')");

// One step from a document on show to the one that replaces it. The label goes into the failure
// trace.
struct DocumentChange {
    const char* what;
    QString before;
    QString after;
};

}  // namespace

// The target is loaded once to get reference markup, then reached again from another document by
// an update. Serialized pages are compared, not the input strings, because the parser rewrites
// markup on the way in.
TEST_F(WebEnginePreviewTest, AnUpdateGivesTheDocumentALoadGives)
{
    // The places are the style sheet, the body's attributes and the body's content. The
    // three-argument arg call fills them in one pass, so a percent sign in a value is not taken
    // for a place.
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<style>%1</style>\n</head>\n<body %2>%3</body></html>");
    // The cases go from one changed text to whole subtrees, namespaced attributes and a different
    // head. In the last one the parser adds the missing tbody and tr around the cell and closes
    // the crossed i inside the b, so the update has to end in the mended tree, not in the raw
    // text.
    const DocumentChange changes[] = {
        {"a text", page.arg("p { color: red }", "", "<p>Ann</p>"), page.arg("p { color: red }", "", "<p>Ann Example</p>")},
        {"the style", page.arg("p { color: red }", "", "<p>Ann</p>"), page.arg("td { padding: 4px }", "", "<p>Ann</p>")},
        {"the body's attributes", page.arg("", "style=\"margin: 0\"", "<p>Ann</p>"),
         page.arg("", "class=\"wide\" style=\"background: #eee\"", "<p>Ann</p>")},
        {"attributes in another order", page.arg("", "", "<a title=\"t\" href=\"https://example.com/\">x</a>"),
         page.arg("", "", "<a href=\"https://example.com/\" title=\"t\" style=\"color: red\">x</a>")},
        {"rows added",
         page.arg("", "", "<table><tr><td>1</td></tr></table>"),
         page.arg("", "", "<table><tr><td>1</td></tr><tr><td><img src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\"> 2</td></tr>"
                          "<tr><td colspan=\"2\"><hr></td></tr></table>")},
        {"rows removed and replaced",
         page.arg("", "", "<table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></table><div>tail</div>"),
         page.arg("", "", "<p>only</p><!-- a note -->text")},
        {"svg with namespaced attributes", page.arg("", "", "<p>none</p>"),
         page.arg("", "", "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" height=\"10\">"
                          "<use xlink:href=\"#c\"></use><circle id=\"c\" r=\"4\"></circle></svg>")},
        {"the head", page.arg("", "", "<p>Ann</p>"),
         QStringLiteral("<!DOCTYPE html><html lang=\"en\"><head><title>Signature</title><meta charset=\"utf-8\"></head>"
                        "<body><p>Ann</p></body></html>")},
        {"markup that the parser mends", page.arg("", "", "<p>Ann</p>"),
         page.arg("", "", "<table><td>cell<p>stray</table><b><i>crossed</b></i>")},
    };
    for (const DocumentChange& change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_TRUE(load(change.after));
        const QString loaded = run(serializedDocument).value.toString();
        ASSERT_TRUE(load(change.before));
        // Made after the load of the starting document, whose own signal would otherwise count as
        // 1 and break the check for no loads.
        QSignalSpy loads(&preview, &WebPreview::loadFinished);
        QSignalSpy updates(&preview, &WebPreview::updatedInPlace);

        preview.updateHtml(change.after);

        ASSERT_TRUE(updates.wait(15000));
        EXPECT_EQ(loads.size(), 0) << "updated without a load";
        EXPECT_EQ(run(serializedDocument).value.toString().toStdString(), loaded.toStdString());
    }
}

TEST_F(WebEnginePreviewTest, ScriptsInAnUpdateNeverRun)
{
    ASSERT_TRUE(load("<html><head><title>before</title></head><body><p>text</p></body></html>"));
    QSignalSpy updates(&preview, &WebPreview::updatedInPlace);

    // The title is the same before and after, so a change can only come from a script. The update
    // brings an onload attribute, an HTML script, an SVG script, an image error handler and a
    // click handler.
    preview.updateHtml("<html><head><title>before</title></head><body onload=\"document.title = 'onload ran'\">"
                       "<script>document.title = 'ran';</script>"
                       "<img src=\"x\" onerror=\"document.title = 'handler ran'\">"
                       "<svg><script>document.title = 'svg ran';</script></svg>"
                       "<p onclick=\"document.title = 'click ran'\" id=\"p\">text</p></body></html>");
    ASSERT_TRUE(updates.wait(15000));
    // The click handler needs an event; the other scripts would start by themselves.
    run("document.getElementById('p').click();");
    QTest::qWait(300);

    // The HTML script and the SVG one make 2. Without this count the unchanged title could simply
    // mean that the elements were left out.
    EXPECT_EQ(run("document.querySelectorAll('script').length").value.toInt(), 2) << "the markup is in the page";
    EXPECT_EQ(run("document.title").value.toString(), "before");
}

TEST_F(WebEnginePreviewTest, AnUpdateKeepsTheScrollPositionAndZoom)
{
    // Both documents are 3000 pixels tall, so an offset of 700 is valid in each. A shorter one
    // would force the engine to move the page.
    const QString tall = QStringLiteral("<html><body><div style=\"height: 3000px\">%1</div></body></html>");
    ASSERT_TRUE(load(tall.arg("first")));
    preview.setZoomFactor(0.9);
    run("window.scrollTo(0, 700);");
    QSignalSpy updates(&preview, &WebPreview::updatedInPlace);

    preview.updateHtml(tall.arg("second"));

    ASSERT_TRUE(updates.wait(15000));
    EXPECT_EQ(run("document.body.innerText").value.toString().trimmed(), "second");
    EXPECT_EQ(run("window.scrollY").value.toInt(), 700);
    EXPECT_DOUBLE_EQ(preview.zoomFactor(), 0.9);
}

// Nothing loaded yet, a load under way, or another doctype (the document's
// mode cannot change in place): the update is loaded instead, and only the
// newest document is reported.
TEST_F(WebEnginePreviewTest, UpdatesThatCannotChangeTheDocumentLoadIt)
{
    QSignalSpy loads(&preview, &WebPreview::loadFinished);
    QSignalSpy updates(&preview, &WebPreview::updatedInPlace);
    // The first update finds no document to change and the second arrives while that load is under
    // way, so together they must end in one load showing the second text.
    preview.updateHtml("<!DOCTYPE html><html><body><p id=\"n\">first</p></body></html>");
    preview.updateHtml("<!DOCTYPE html><html><body><p id=\"n\">second</p></body></html>");
    ASSERT_TRUE(loads.wait(15000));
    QTest::qWait(300);
    EXPECT_EQ(loads.size(), 1);
    EXPECT_EQ(updates.size(), 0);
    EXPECT_EQ(run("document.getElementById('n').textContent").value.toString(), "second");

    // Without a doctype the page is in quirks mode, which compatMode reports as BackCompat, while
    // the page on show is in standards mode. This update therefore needs a load.
    preview.updateHtml("<html><body><p id=\"n\">quirks</p></body></html>");
    ASSERT_TRUE(loads.wait(15000));
    EXPECT_EQ(updates.size(), 0);
    EXPECT_EQ(run("document.compatMode").value.toString(), "BackCompat");
    EXPECT_EQ(run("document.getElementById('n').textContent").value.toString(), "quirks");
}

TEST_F(WebEnginePreviewTest, OfABurstOfUpdatesOnlyTheNewestIsReported)
{
    ASSERT_TRUE(load("<!DOCTYPE html><html><body><p id=\"n\">start</p></body></html>"));
    QSignalSpy loads(&preview, &WebPreview::loadFinished);
    QSignalSpy updates(&preview, &WebPreview::updatedInPlace);
    // A finished document with the same doctype is on show, so the burst can be applied in place,
    // and only one signal for text 19 may follow.
    for (int index = 0; index < 20; ++index)
        preview.updateHtml(QStringLiteral("<!DOCTYPE html><html><body><p id=\"n\">%1</p></body></html>").arg(index));
    ASSERT_TRUE(updates.wait(15000));
    QTest::qWait(500);
    EXPECT_EQ(updates.size(), 1);
    EXPECT_EQ(loads.size(), 0);
    EXPECT_EQ(run("document.body.innerText").value.toString().trimmed(), "19");
}
