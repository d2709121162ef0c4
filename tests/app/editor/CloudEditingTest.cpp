/*
 * Drives a signed-in editor against a backend of the test's own and checks where an edit ends up:
 * in the account, on the device or in an exported file. EditorTest supplies the settings and
 * platform doubles, SignedInBackend the account that the tests read back. Account writes finish
 * later, so tests poll with qWaitFor before comparing, while storedSignatures() waits for the
 * device write itself. Uploads go through pickImageWith(), which needs an open editor. Some tests
 * change the shared current user or sign it out on purpose.
 */
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/editor/SignedInBackend.h"

#include "app/editor/SignatureExporter.h"
#include "app/kit/NavigationViewController.h"
#include "app/pickers/CropViewController.h"
#include "app/pickers/IconHelperViewController.h"
#include "app/root/MainWindow.h"
#include "core/FileText.h"
#include "model/SignatureDecoder.h"
#include "tests/support/CommaDecimalLocale.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace inkvane::testing {
namespace {

class CloudEditingTest : public EditorTest {
protected:
    // Fetches the document anew on each call, running the event loop until the answer comes. The
    // result is empty when the fetch gives no user.
    std::optional<FirebaseUser> userDocument()
    {
        bool done = false;
        std::optional<FirebaseUser> user;
        FirebaseManager::shared().fetchCurrentUser([&](auto fetched, auto) {
            user = fetched;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return user;
    }

    // Picks an image from the image file dialog after pressing `button` and
    // chooses the crop screen's frame as it opens.
    void pickImageWith(QPushButton* button, const QColor& colour)
    {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(colour);
        const QString file = QString::fromStdString((directory_ / "picked.png").string());
        ASSERT_TRUE(image.save(file));
        // The doubles must hold their answers before the click that makes the editor ask:
        // "Gallery" for the source, then the file.
        platform_.fileDialogs().setNextFileName(file);
        platform_.alerts().setNextAnswer("Gallery");
        QTest::mouseClick(button, Qt::LeftButton);
        CropViewController* crop = nullptr;
        // The crop screen opens some time after the click. The predicate stores the cast as it
        // polls, so crop is set exactly when the wait succeeds.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (crop = qobject_cast<CropViewController*>(editor_->presentedViewController())); }));
        QTest::mouseClick(crop->findChild<QPushButton*>("bChoose"), Qt::LeftButton);
    }

    // A member of the derived class, so it is built after EditorTest has installed its settings.
    SignedInBackend backend_;
};

TEST_F(CloudEditingTest, LeavingSavesTheWorkingCopyToTheAccountAndTellsTheOpener)
{
    openEditor(sampleSignature(2), &opener_);
    typeInto(entryField(0, "tfText"), "Saved on leaving");

    leaveEditor();

    // popViewController() returns before the account has answered; the opener's report marks the
    // end of the save.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opener_.reports.empty(); }, 10000));
    ASSERT_EQ(opener_.reports.size(), 1u);
    EXPECT_FALSE(opener_.reports[0].error);
    EXPECT_EQ(opener_.reports[0].signature.entries[0].detailText, "Saved on leaving");
    const std::vector<Signature> stored = backend_.storedSignatures();
    ASSERT_EQ(stored.size(), 1u);
    // Comparing the JSON covers the whole signature, including the second entry that was not
    // edited.
    EXPECT_EQ(jsonOf(stored[0]), jsonOf(opener_.reports[0].signature));
}

// Save (and Ctrl+S), the copies and the exports write to the account at
// once and say so under the preview; a refused save says why.
TEST_F(CloudEditingTest, SaveAndCopiesWriteToTheAccountAndSayHowItWent)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1), &opener_);
    QLabel* status = find<QLabel>("lSaveStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->isVisible());
    // Reads the account anew on each call. An account with no signatures gives an empty optional,
    // which equals none of the expected texts.
    const auto storedText = [&] {
        const std::vector<Signature> stored = backend_.storedSignatures();
        return stored.empty() ? std::optional<std::string>() : stored[0].entries[0].detailText;
    };

    typeInto(entryField(0, "tfText"), "Saved with Ctrl+S");
    editor->findChild<QAction*>("bSave")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->text() == "Saved to your account"; }, 10000)) << status->text().toStdString();
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(storedText(), "Saved with Ctrl+S");
    EXPECT_TRUE(opener_.reports.empty()) << "the opener hears only of the save made on leaving";

    typeInto(entryField(0, "tfText"), "Saved by copying");
    // Copying saves too. No status text is awaited here, so the poll goes to the account itself.
    editor->perform(MenuCommand::CopyHtml);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedText() == "Saved by copying"; }, 10000));

    const std::string ownId = FirebaseManager::shared().currentUser->id;
    // An id other than the signed-in account's makes the backend refuse the write. The true id has
    // to be back before storedText() is called again, since that reads the account.
    FirebaseManager::shared().currentUser->id = "someone-else";
    typeInto(entryField(0, "tfText"), "Refused");
    editor->findChild<QAction*>("bSave")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->text().startsWith("Not saved to your account"); }, 10000));
    EXPECT_TRUE(status->text().contains("kept on this computer")) << status->text().toStdString();
    FirebaseManager::shared().currentUser->id = ownId;
    EXPECT_EQ(storedText(), "Saved by copying");
    // The refused text is on the device while the account still holds the previous one, so the two
    // stores differ here on purpose.
    EXPECT_EQ(storedSignatures().at(0).entries[0].detailText, "Refused");
}

// The opener decides where leaving saves to: the same steps with &opener_ store the signature in
// the account.
TEST_F(CloudEditingTest, LeavingWithoutAnOpenerKeepsTheEditOnTheDeviceOnly)
{
    openEditor(sampleSignature(1));
    typeInto(entryField(0, "tfText"), "Kept on the device");

    leaveEditor();

    // Checked straight after leaving, without a wait, because a save that had started would still
    // count as pending or have reached the account by the next line.
    EXPECT_FALSE(FirebaseManager::shared().hasPendingSignatureWrites()) << "leaving started a save to the account";
    EXPECT_TRUE(backend_.storedSignatures().empty());
    const std::vector<Signature> onDevice = AppSettings::localSignatures().loadLocalSignatures();
    ASSERT_EQ(onDevice.size(), 1u);
    EXPECT_EQ(onDevice[0].entries[0].detailText, "Kept on the device");
}

TEST_F(CloudEditingTest, ClosingTheWindowWithTheEditorOpenSavesToTheAccountBeforeItGoes)
{
    MainWindow window(new ViewController);
    window.show();
    auto* editor = new SignatureEditViewController;
    editor->setSignature(sampleSignature(1));
    editor->setDelegate(&opener_);
    // Builds by hand what openEditor() does, since the editor must sit in a MainWindow here.
    // Setting editor_ is needed because entryField() and find() search through it.
    window.navigation()->pushViewController(editor, false);
    editor_ = editor;
    settle();
    typeInto(entryField(0, "tfText"), "Saved on quitting");

    // The first close is refused so that the save can run. The window then hides by itself once
    // the save has ended, which the wait below looks for.
    EXPECT_FALSE(window.close()) << "the window waits for the save";
    EXPECT_TRUE(window.isVisible());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    ASSERT_EQ(opener_.reports.size(), 1u);
    EXPECT_FALSE(opener_.reports[0].error);
    const std::vector<Signature> stored = backend_.storedSignatures();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].entries[0].detailText, "Saved on quitting");
}

// In such a locale, formatting 1.5 could give "1,5" and parsing "1.5" could stop at 1. The values
// 1.5 and 2.25 are exact in binary, so plain equality is enough after each round trip.
TEST_F(CloudEditingTest, DecimalsKeepTheirValueOnEveryWayOutUnderACommaDecimalLocale)
{
    const CommaDecimalLocale locale;
    ASSERT_TRUE(locale.isActive());
    SignatureEditViewController* editor = openEditor(sampleSignature(1), &opener_);
    typeInto(find<FormTextField>("tfLogoDividerWidth"), "1.5");
    typeInto(entryField(0, "tfRowDividerHeight"), "2.25");

    EXPECT_TRUE(preview().html().contains("width: 1.5px;")) << "HTML";
    platform_.fileDialogs().setNextFileName(QString::fromStdString((directory_ / "decimals.json").string()));
    // Returns the path of the written file, or nothing when no file was written, hence the ASSERT
    // before it is read.
    const auto exported = SignatureExporter(editor).exportJson(*editor->signature);
    ASSERT_TRUE(exported);
    const Signature fromFile = SignatureDecoder::decode(FileText::read(*exported));
    std::filesystem::remove(*exported);
    // The export can leave its share dialog over the editor; it is closed so that leaving starts
    // from the editor alone.
    if (ViewController* shareDialog = editor->presentedViewController())
        shareDialog->dismiss(false);
    EXPECT_EQ(fromFile.logoDividerWidth, 1.5F) << "JSON export";
    EXPECT_EQ(fromFile.entries[0].rowDividerHeight, 2.25) << "JSON export";

    leaveEditor();
    const std::vector<Signature> onDevice = AppSettings::localSignatures().loadLocalSignatures();
    ASSERT_EQ(onDevice.size(), 1u);
    EXPECT_EQ(onDevice[0].logoDividerWidth, 1.5F) << "device list";
    // The device list could be read at once, but the account copy is complete only when the opener
    // has its report.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opener_.reports.empty(); }, 10000));
    const std::vector<Signature> stored = backend_.storedSignatures();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].logoDividerWidth, 1.5F) << "account";
    EXPECT_EQ(stored[0].entries[0].rowDividerHeight, 2.25) << "account";
}

TEST_F(CloudEditingTest, AnUploadedLogoTakesTheFirstFreeSlotAndIsRecordedInTheUserDocument)
{
    // Slots 1, 2 and 4 are taken, so the upload must fill the gap at 3 and not go on to 5. The
    // name to expect is images/3.jpeg, with the slash written as %2F in the address.
    FirebaseManager::shared().currentUser->imageUploadDetails = {{1, "https://x.test/1"}, {2, "https://x.test/2"},
                                                                  {4, "https://x.test/4"}};
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    const auto logoBefore = editor->signature->logoUrl;

    pickImageWith(find<QPushButton>("bAddLogo"), Qt::darkCyan);

    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->signature->logoUrl != logoBefore; }, 15000));
    const QString logo = QString::fromStdString(*editor->signature->logoUrl);
    EXPECT_TRUE(logo.contains("images%2F3.jpeg")) << logo.toStdString();
    EXPECT_EQ(storedSignatures().at(0).logoUrl, editor->signature->logoUrl);
    // The signature can show the new logo before the user document lists it, so the document is
    // fetched repeatedly until it has four uploads.
    ASSERT_TRUE(QTest::qWaitFor([&] { return userDocument() && userDocument()->imageUploadDetails.size() == 4; }, 10000));
    const FirebaseUser user = *userDocument();
    // The new record is appended, not sorted in: the slots then read 1, 2, 4, 3.
    EXPECT_EQ(user.imageUploadDetails.back().index, 3);
    EXPECT_EQ(user.imageUploadDetails.back().downloadUrl, logo.toStdString());
}

TEST_F(CloudEditingTest, AnImageUploadedForAnEntryBecomesItsIconAndJoinsMyAssets)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));

    pickImageWith(find<QPushButton>("bAddImageTapped", entryRow(0)), Qt::magenta);

    // A missing address and an empty one both count as no icon yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->signature->entries[0].iconUrl.value_or("") != ""; }, 15000));
    // The account has no uploads before this one, so the first free slot is 1.
    EXPECT_TRUE(QString::fromStdString(*editor->signature->entries[0].iconUrl).contains("images%2F1.jpeg"));

    QTest::mouseClick(find<QPushButton>("bChangeImage", entryRow(0)), Qt::LeftButton);
    auto* library = qobject_cast<IconHelperViewController*>(editor->presentedViewController());
    ASSERT_NE(library, nullptr);
    // The library is on screen right after the click, but the list of the user's images is filled
    // later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->userImageDownloads.size() == 1; }, 15000));
    EXPECT_EQ(library->titleForHeader(IconHelperViewController::userSection), "My Assets (1/50)");
    EXPECT_TRUE(library->userImageDownloads[0].image);
}

TEST_F(CloudEditingTest, TheSeededDefaultIconsAreFoundByTheirNames)
{
    // Puts the icons into the backend before the library asks for them.
    backend_.server().seedStarterContent(std::filesystem::path(INKVANE_SOURCE_DIR) / "resources");
    SignatureEditViewController* editor = openEditor(sampleSignature(1));

    QTest::mouseClick(find<QPushButton>("bChangeImage", entryRow(0)), Qt::LeftButton);
    auto* library = qobject_cast<IconHelperViewController*>(editor->presentedViewController());
    ASSERT_NE(library, nullptr);
    // A lower bound, so that adding icons to the resources does not break the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->publicImageDownloads.size() >= 80; }, 15000));
    QTest::keyClicks(find<QLineEdit>("searchBar", library), "linkedin");
    // The search narrows a separate filtered list; the full list keeps its icons.
    ASSERT_EQ(library->filteredPublicImageDownloads.size(), 2u) << "the dark and the light-on-colour variant";
    for (const ImageDownload& icon : library->filteredPublicImageDownloads) {
        EXPECT_TRUE(icon.imageData.url.toString().contains("linkedin"));
        EXPECT_TRUE(icon.image);
    }
}

TEST_F(CloudEditingTest, AFailedUploadExplainsItselfInTwoAlertsAndChangesNothing)
{
    // Without a signed-in user the upload fails, although the small picture itself is fine.
    FirebaseAuthManager::shared().signOut();
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    const std::string before = jsonOf(*editor->signature);

    pickImageWith(find<QPushButton>("bAddLogo"), Qt::yellow);

    ASSERT_TRUE(QTest::qWaitFor([&] { return platform_.alerts().last()->request.title == "Error"; }, 15000));
    EXPECT_EQ(platform_.alerts().last()->request.message, "Error uploading file");
    // Answering the first alert brings up the second, so last() means a different alert from here
    // on.
    ASSERT_TRUE(platform_.alerts().answer("OK"));
    EXPECT_EQ(platform_.alerts().last()->request.title, "Image size too large");
    EXPECT_EQ(platform_.alerts().last()->request.message, "Max file size: 50kb");
    // The whole signature is compared, so neither the logo nor another field may have been touched
    // by the failed upload.
    EXPECT_EQ(jsonOf(*editor->signature), before);
}

}  // namespace
}  // namespace inkvane::testing
