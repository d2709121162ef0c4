// The whole application as a user meets it, on a real display with Qt
// WebEngine and the embedded backend: sign up, create a signature, add an
// entry and type its text, see it in the preview, copy the HTML and the
// formatted signature, export the JSON and import it again.
#include "app/auth/SignUpViewController.h"
#include "app/editor/FormTextField.h"
#include "app/editor/ShareFileViewController.h"
#include "app/editor/SignatureEditViewController.h"
#include "app/editor/SignatureEntryTableViewCell.h"
#include "app/editor/SignatureFormView.h"
#include "app/kit/AppSettings.h"
#include "app/kit/NavigationViewController.h"
#include "app/kit/StyledButton.h"
#include "app/kit/StyledTextField.h"
#include "app/root/AppDelegate.h"
#include "app/root/MainWindow.h"
#include "cloud/EmbeddedBackend.h"
#include "cloud/FirebaseManager.h"
#include "cloud/ImageCache.h"
#include "cloud/QtSettingsStore.h"
#include "core/FileText.h"
#include "model/SignatureDecoder.h"
#include "model/SignatureEncoder.h"
#include "model/SignatureLists.h"
#include "platform/Platform.h"
#include "platform/testing/ScriptedFileDialogs.h"
#include "platform/WebPreview.h"
#include "render/HtmlGenerator.h"
#include "tests/e2e/EndToEndSupport.h"
#include "tests/platform/ScriptAnswer.h"
#include "tests/support/TemporaryDirectory.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace inkvane::testing {
namespace {

const QString typedName = QStringLiteral("Ada Lovelace");

QVariant evaluate(WebPreview* preview, const QString& script)
{
    const std::optional<ScriptResult> result = awaitScriptAnswer(*preview, script, patience);
    EXPECT_TRUE(result) << "no answer to " << script.toStdString();
    // No answer within the time limit records a failure and yields an invalid QVariant, whose text
    // is empty.
    return result ? result->value : QVariant();
}

// How many pixels of the image are nearly black: signature text on the
// preview's white page.
int darkPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // qGray runs from 0 for black to 255 for white, so pale, smoothed glyph edges are not
            // counted.
            if (qGray(image.pixel(x, y)) < 80)
                ++count;
        }
    }
    return count;
}

class EndToEndTest : public ::testing::Test {
protected:
    // Settings, image cache and file dialogs are replaced before the application launches, so its
    // start-up already uses the test's versions. The backend starts before the options are built
    // because they need its port.
    EndToEndTest()
        : settings_(QString::fromStdString((directory_ / "settings.ini").string()))
    {
        AppSettings::install(&settings_);
        ImageCache::shared().setDirectory(directory_ / "images");
        Platform::setFileDialogs(&fileDialogs_);
        // Port 0 asks for any free port; the one actually chosen is read through port() below.
        backend_.start(0, directory_ / "backend");
        AppDelegate::Options options;
        options.services = ServicesConfig::forLocalBackend(QStringLiteral("127.0.0.1"), backend_.port(),
                                                           QString::fromLatin1(EmbeddedBackend::projectId),
                                                           QString::fromLatin1(EmbeddedBackend::storageBucket));
        app_.applicationDidFinishLaunching(std::move(options));
    }

    ~EndToEndTest() override
    {
        // Takes the pointers to the fixture's members out of the global hooks before those members
        // are destroyed.
        Platform::setFileDialogs(nullptr);
        AppSettings::install(nullptr);
    }

    MainWindow& window() { return *app_.window(); }
    ViewController* top() { return window().navigation()->topViewController(); }

    // Types into the real fields and clicks the button as a user would. It returns void because
    // GoogleTest's fatal assertions cannot be used in a function that returns a value.
    void signUp()
    {
        auto* screen = waitForWidget<SignUpViewController>();
        ASSERT_NE(screen, nullptr);
        QTest::keyClicks(screen->tfEmail, "ada@example.com");
        QTest::keyClicks(screen->tfPassword, "analytical-engine-1");
        QTest::mouseClick(screen->bSignUpSignIn, Qt::LeftButton);
        // Sign-up counts as finished only when the user record is there and the screen has gone,
        // so later steps do not meet a half-closed form.
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return FirebaseManager::shared().currentUser && !visibleWidget<SignUpViewController>(); }, patience));
    }

    // Starts from the menu command and waits for the editor to become the top screen; the result
    // is null after a timeout, which the caller checks.
    SignatureEditViewController* createSignature()
    {
        window().commandAction(MenuCommand::NewSignature)->trigger();
        SignatureEditViewController* editor = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (editor = qobject_cast<SignatureEditViewController*>(top())) != nullptr; }, patience));
        return editor;
    }

    void addEntryWithText(SignatureEditViewController* editor, const QString& text)
    {
        QTest::mouseClick(editor->findChild<QPushButton*>("bAddSignatureDetails"), Qt::LeftButton);
        // The new entry is expected in the first row.
        auto* field = editor->tableView()->entryCell(0)->findChild<FormTextField*>("tfText");
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // The account's signatures as the backend holds them, in JSON form.
    static std::vector<std::string> signaturesInTheAccount()
    {
        // The outer optional marks that the answer has arrived, so an account with no signatures
        // ends the wait just like a full one.
        std::optional<std::vector<std::string>> stored;
        FirebaseManager::shared().getSignatures([&](auto list, auto) {
            stored.emplace();
            // A fetch that fails leaves no list and is treated as an empty one, which the caller's
            // comparison then reports.
            for (const Signature& signature : list.value_or(std::vector<Signature>{}))
                stored->push_back(SignatureEncoder::toJsonText(signature));
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return stored.has_value(); }, patience));
        return stored.value_or(std::vector<std::string>{});
    }

    // Has to come first: the settings file lies in this folder, and members are initialised in the
    // order of their declaration.
    TemporaryDirectory directory_;
    QtSettingsStore settings_;
    ScriptedFileDialogs fileDialogs_;
    EmbeddedBackend backend_;
    AppDelegate app_;
};

TEST_F(EndToEndTest, SignUpDesignPreviewCopyExportAndImportASignature)
{
    signUp();
    SignatureEditViewController* editor = createSignature();
    ASSERT_NE(editor, nullptr);
    WebPreview* preview = editor->wkSignaturePreview();
    // Gives the empty page time to be drawn; there is no text yet whose arrival could be awaited.
    QTest::qWait(1500);
    // The baseline counts whatever is already dark in the empty preview, so the later check
    // measures only the increase.
    const int darkBefore = darkPixels(screenshotOf(preview, "preview-empty"));

    addEntryWithText(editor, typedName);
    // Asks the page again and again because the edit reaches it some time after the keystrokes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(preview, "document.body.innerText").toString().contains(typedName); },
                                patience))
        << "the typed text never reached the page";
    // Text present in the document is not necessarily on the screen yet, so the screenshot waits
    // for the preview's settling time plus a margin.
    QTest::qWait(SignatureEditViewController::previewSettleMilliseconds + 300);
    const int darkAfter = darkPixels(screenshotOf(preview, "preview-with-entry"));
    screenshotOf(&window(), "editor-window");
    // The margin of 50 pixels keeps small drawing differences from passing as text.
    EXPECT_GT(darkAfter, darkBefore + 50) << "the text does not show in the preview";

    window().commandAction(MenuCommand::CopyHtml)->trigger();
    // Checked without waiting, so this command has to fill the clipboard before trigger returns.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(HtmlGenerator::generateHtml(*editor->signature)));

    // Without this, text left by the HTML copy could be mistaken for part of the formatted copy,
    // which arrives later.
    QGuiApplication::clipboard()->clear();
    window().commandAction(MenuCommand::CopyFormatted)->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            return data && data->hasHtml() && data->hasText();
        },
        patience));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->html().contains(typedName));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(typedName));

    const std::filesystem::path exported = directory_ / "exported.json";
    // Queued before the command runs, because the scripted dialog answers with this name in place
    // of a person.
    fileDialogs_.setNextFileName(QString::fromStdString(exported.string()));
    window().commandAction(MenuCommand::ExportJson)->trigger();
    auto* share = waitForWidget<ShareFileViewController>();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->filePath().toStdString(), exported.string());
    const Signature written = SignatureDecoder::decode(FileText::read(exported));
    // Comparing encoded texts covers everything the JSON form carries without comparing the
    // objects field by field.
    EXPECT_EQ(SignatureEncoder::toJsonText(written), SignatureEncoder::toJsonText(*editor->signature));
    share->findChild<QPushButton*>("bDone")->click();

    // Taken before going back, so the comparison with the account does not depend on the editor
    // after it has been left.
    const std::string edited = SignatureEncoder::toJsonText(*editor->signature);
    editor->actionBack();
    // The save must already be pending here; otherwise the wait for no pending writes would
    // succeed at once without anything having been saved.
    EXPECT_TRUE(FirebaseManager::shared().hasPendingSignatureWrites()) << "going back started no save";
    ASSERT_TRUE(QTest::qWaitFor([] { return !FirebaseManager::shared().hasPendingSignatureWrites(); }, patience));
    EXPECT_EQ(signaturesInTheAccount(), std::vector<std::string>{edited}) << "the save never reached the backend";
    ASSERT_TRUE(QTest::qWaitFor([&] { return SignatureLists::shared().signatures.size() == 1; }, patience));

    // The list in memory and the locally saved signatures are both emptied, so the single
    // signature awaited below cannot be a leftover from the editing.
    SignatureLists::shared().signatures.clear();
    AppSettings::localSignatures().saveLocalSignatures({});
    fileDialogs_.setNextFileName(QString::fromStdString(exported.string()));
    window().commandAction(MenuCommand::ImportJson)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return SignatureLists::shared().signatures.size() == 1; }, patience));
    // The imported signature must match the one decoded from the exported file, which closes the
    // round trip.
    EXPECT_EQ(SignatureEncoder::toJsonText(SignatureLists::shared().signatures[0]), SignatureEncoder::toJsonText(written));
    screenshotOf(&window(), "list-after-import");
}

}  // namespace
}  // namespace inkvane::testing
