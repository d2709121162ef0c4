// Copy Formatted on the real web engine: after a burst of edits, each of
// which updates the preview in place (only the newest update is reported),
// the copy still comes, holds the newest signature and leaves nothing
// selected.
#include "tests/app/editor/WebEngineEditorTest.h"

#include "tests/app/AppTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>

namespace inkvane::testing {
namespace {

class FormattedCopyTest : public WebEngineEditorTest {
protected:
    bool confirmed()
    {
        const auto* last = platform_.alerts().last();
        return last && last->request.title == "Copied To Clipboard!";
    }

    static QString clipboardHtml()
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data ? data->html() : QString();
    }
};

TEST_F(FormattedCopyTest, ABurstOfEditsStillEndsInACopyOfTheNewestSignature)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(6));
    waitForText("Entry 5");
    waitForCurrentPreview();
    QGuiApplication::clipboard()->clear();
    QApplication::setActiveWindow(navigation_);
    QSignalSpy loads(&enginePreview(), &WebPreview::loadFinished);

    // Tab through six fields, typing into each, then a quick run of edits.
    for (int row = 0; row < 6; ++row) {
        FormTextField* text = entryField(row, "tfText");
        text->setFocus();
        QTest::keyClicks(text, " typed");
        QTest::keyClick(text, Qt::Key_Tab);
    }
    for (int edit = 0; edit < 30; ++edit) {
        SignatureEntry entry = editor->signature->entries[0];
        entry.detailText = "Burst " + std::to_string(edit);
        editor->replaceEntry(entry);
    }
    navigation_->perform(MenuCommand::CopyFormatted);

    ASSERT_TRUE(QTest::qWaitFor([&] { return confirmed(); }, patience)) << platform_.alerts().titles().join(", ").toStdString();
    // The engine hands the copy to the clipboard on a later turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clipboardHtml().contains("Burst 29"); }, patience))
        << clipboardHtml().left(400).toStdString();
    const QString html = clipboardHtml();
    EXPECT_FALSE(html.contains("Burst 28"));
    EXPECT_TRUE(html.contains("Entry 5 typed"));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("Burst 29"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate("window.getSelection().rangeCount").toInt() == 0; }, patience))
        << "the selection is cleared after copying";
    EXPECT_EQ(loads.size(), 0) << "every edit updated the page in place";
}

TEST_F(FormattedCopyTest, TheEmbeddedImagesCopyCarriesTheImages)
{
    InstantOverlay overlay;
    Signature signature = sampleSignature(1);
    signature.logoUrl = savedLogoAddress(QSize(60, 30), Qt::darkGreen);
    signature.logoSize = 60;
    openEditor(signature);
    QGuiApplication::clipboard()->clear();

    navigation_->perform(MenuCommand::CopyFormattedWithEmbeddedImages);

    ASSERT_TRUE(QTest::qWaitFor([&] { return confirmed(); }, patience)) << platform_.alerts().titles().join(", ").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return clipboardHtml().contains("src=\"data:image/jpeg;base64,"); }, patience))
        << clipboardHtml().left(400).toStdString();
    EXPECT_FALSE(clipboardHtml().contains("logo.jpeg"));
}

}  // namespace
}  // namespace inkvane::testing
