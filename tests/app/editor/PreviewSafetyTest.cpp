// The editor's preview on the real web engine: markup typed into the form
// shows as text, no script of a page's own runs, clicking a link in the
// preview never navigates it, and a burst of changes ends with the page of
// the newest.
#include "tests/app/editor/WebEngineEditorTest.h"

#include "app/pickers/ColorPickerViewController.h"

#include <QJsonDocument>
#include <QColorDialog>
#include <QJsonObject>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace inkvane::testing {
namespace {

class PreviewSafetyTest : public WebEngineEditorTest {
protected:
    // A page with markup of its own: a script, an event handler and links
    // that would open elsewhere.
    static QString hostilePage()
    {
        return QStringLiteral(
            "<!DOCTYPE html><html><body>"
            "<script>document.body.setAttribute('data-script', 'ran')</script>Scripted"
            "<img src=\"missing.png\" onerror=\"document.body.setAttribute('data-handler', 'ran')\">Handled"
            "<a id=\"away\" href=\"https://example.com/away\" target=\"_blank\">Click me</a>"
            "</body></html>");
    }

    void showHostilePage()
    {
        openEditor(sampleSignature(1));
        waitForText("Entry 0");
        enginePreview().loadHtml(hostilePage());
        waitForText("Click me");
    }
};

TEST_F(PreviewSafetyTest, MarkupTypedIntoTheFormShowsAsText)
{
    Signature signature = sampleSignature(2);
    signature.entries[0].detailText = "<script>document.body.setAttribute('data-script', 'ran')</script>Scripted";
    signature.entries[1].detailText = "R&D <Studio>";
    openEditor(signature);
    waitForText("R&D <Studio>");

    EXPECT_EQ(evaluate("document.querySelectorAll('script').length").toInt(), 0);
    EXPECT_TRUE(evaluate("document.body.innerText").toString().contains("<script>document.body"));
}

TEST_F(PreviewSafetyTest, NoScriptOfThePageRuns)
{
    showHostilePage();
    QTest::qWait(500);

    EXPECT_EQ(evaluate("document.querySelectorAll('script').length").toInt(), 1) << "the markup is in the page";
    EXPECT_EQ(evaluate("document.getElementById('away') !== null").toBool(), true);
    EXPECT_TRUE(evaluate("document.body.getAttribute('data-script')").isNull());
    EXPECT_TRUE(evaluate("document.body.getAttribute('data-handler')").isNull());
}

TEST_F(PreviewSafetyTest, ClickingALinkNeverLeavesThePage)
{
    showHostilePage();
    QTest::qWait(SignatureEditViewController::previewSettleMilliseconds + 200);
    QWebEngineView* view = enginePreview().view();
    int loadsStarted = 0;
    QObject::connect(view->page(), &QWebEnginePage::loadStarted, [&loadsStarted] { ++loadsStarted; });
    const QJsonObject box =
        QJsonDocument::fromJson(
            evaluate("JSON.stringify(document.getElementById('away').getBoundingClientRect())").toString().toUtf8())
            .object();
    const double zoom = view->zoomFactor();
    const QPoint centre(qRound((box["left"].toDouble() + box["width"].toDouble() / 2) * zoom),
                        qRound((box["top"].toDouble() + box["height"].toDouble() / 2) * zoom));
    QWidget* surface = view->focusProxy() ? view->focusProxy() : view;
    evaluate("document.getElementById('away').addEventListener('click', "
             "function() { document.body.setAttribute('data-clicked', 'yes'); }); true");

    QTest::mouseMove(surface, centre);
    QTest::mouseClick(surface, Qt::LeftButton, {}, centre);
    QTest::mouseClick(surface, Qt::LeftButton, Qt::ControlModifier, centre);
    QTest::qWait(1500);

    EXPECT_TRUE(evaluate("document.body.innerText").toString().contains("Click me"));
    EXPECT_EQ(evaluate("document.body.getAttribute('data-clicked')").toString(), "yes") << "the click reached the link";
    EXPECT_EQ(loadsStarted, 0);
    EXPECT_EQ(view->url().scheme(), "data") << "still the page the editor loaded";
}

// Dragging in the colour chooser starts a load for every colour it passes;
// whatever order the engine finishes them in, the page ends on the last.
TEST_F(PreviewSafetyTest, ManyQuickChangesEndWithThePageOfTheNewest)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    waitForText("Entry 0");
    QTest::mouseClick(find<QPushButton>("bBackgroundColor"), Qt::LeftButton);
    auto* picker = qobject_cast<ColorPickerViewController*>(editor->presentedViewController());
    ASSERT_NE(picker, nullptr);

    for (int step = 0; step < 40; ++step) {
        picker->colorPicker()->setCurrentColor(QColor::fromHsv(step * 9, 200, 220));
        QTest::qWait(step % 3 * 7);
    }
    const QString newest = QString::fromStdString(*editor->signature->backgroundColor);

    const auto showsNewest = [&] {
        return tryEvaluate("document.documentElement.outerHTML").value_or(QVariant()).toString().contains(newest);
    };
    ASSERT_TRUE(QTest::qWaitFor(showsNewest, patience)) << "the preview never showed " << newest.toStdString();
    QTest::qWait(1000);
    EXPECT_TRUE(showsNewest()) << "an older page replaced the newest";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->hasPendingDeviceWrite(); }, patience));
}

}  // namespace
}  // namespace inkvane::testing
