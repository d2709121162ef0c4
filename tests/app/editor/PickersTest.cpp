#include "tests/app/editor/EditorFixture.h"

#include "app/kit/ModalSheet.h"
#include "app/kit/ToggleSwitch.h"
#include "app/pickers/ColorPickerViewController.h"
#include "app/pickers/GoogleFontsViewController.h"
#include "app/pickers/IconHelperViewController.h"
#include "app/pickers/ImagePickerManager.h"

#include <QCameraDevice>
#include <QColorDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMediaDevices>
#include <QPushButton>
#include <QStandardPaths>

#include <fstream>

namespace inkvane::testing {
namespace {

class PickersTest : public EditorTest {
protected:
    // Reads the live signature of the editor, so each call sees the latest edit. A row that does
    // not exist throws from at() instead of reading past the end.
    const SignatureEntry& entry(int row = 0) { return editor_->signature->entries.at(row); }

    // Gives null both when nothing is presented and when the presented screen is of another class,
    // which is why callers assert on the result before using it.
    template <typename Screen>
    Screen* presented()
    {
        return qobject_cast<Screen*>(editor_->presentedViewController());
    }

    // The alert is fetched before it is answered because the answer can present a further alert,
    // which would then be the last one. A title that matches no button fails the expectation here.
    const ScriptedAlertPresenter::Presented* answerLastAlert(const QString& button)
    {
        const auto* alert = platform_.alerts().last();
        EXPECT_TRUE(platform_.alerts().answer(button));
        return alert;
    }
};

// One picker session, from the values it opens with to the stored result. The order matters: later
// checks rely on the family and switches left by earlier steps.
TEST_F(PickersTest, FontPickerStartsFromTheEntryAndReportsEveryChoice)
{
    Signature signature = sampleSignature(1);
    signature.entries[0].fontFamily = "Georgia";
    signature.entries[0].fontSize = 14;
    signature.entries[0].textIsBold = true;
    // A variant that is not empty, so that the first report can be seen to clear it.
    signature.entries[0].fontVariant = "700";
    openEditor(signature);
    QTest::mouseClick(find<QPushButton>("bChangeFont", entryRow(0)), Qt::LeftButton);
    auto* picker = presented<GoogleFontsViewController>();
    ASSERT_NE(picker, nullptr);
    settle();

    EXPECT_EQ(picker->selectedFamily, "Georgia");
    EXPECT_TRUE(find<ToggleSwitch>("switchBold", picker)->isOn());
    EXPECT_FALSE(find<ToggleSwitch>("switchItalics", picker)->isOn());
    auto* sizes = find<QListWidget>("fontVariantsTableView", picker);
    // The rows run from 6 to 123 without a gap: 123 - 6 + 1 = 118, so row n holds size n + 6.
    ASSERT_EQ(sizes->count(), 118);
    EXPECT_EQ(sizes->item(0)->text(), "6");
    EXPECT_EQ(sizes->item(117)->text(), "123");
    auto* families = find<QListWidget>("fontFamilyTableView", picker);
    // Kept to compare with after the search is cleared. The number itself depends on the families
    // on offer, so just a lower bound is checked.
    const int all = families->count();
    EXPECT_GT(all, 100);

    QTest::keyClicks(find<QLineEdit>("searchBar", picker), "zzzz");
    EXPECT_EQ(families->count(), 0);
    find<QLineEdit>("searchBar", picker)->clear();
    EXPECT_EQ(families->count(), all);
    // Clearing the search brings all the rows back but selects none of them, not even the family
    // the picker started from.
    EXPECT_TRUE(families->selectedItems().isEmpty());

    const QList<QListWidgetItem*> arial = families->findItems("Arial", Qt::MatchExactly);
    ASSERT_EQ(arial.size(), 1);
    // A list widget takes mouse events on its viewport, and visualItemRect() is given in the
    // viewport's coordinates, so both have to be used together.
    QTest::mouseClick(families->viewport(), Qt::LeftButton, {}, families->visualItemRect(arial[0]).center());
    EXPECT_EQ(entry().fontFamily, "Arial");
    EXPECT_EQ(entry().fontVariant, "") << "every report sends an empty variant";
    // Choosing a family leaves the bold switch as it was when the picker opened.
    EXPECT_TRUE(entry().textIsBold);

    // An item scrolled out of view has a rectangle outside the viewport, and a click there would
    // miss it. Row 14 stands for size 14 + 6 = 20.
    sizes->scrollToItem(sizes->item(14));
    QTest::mouseClick(sizes->viewport(), Qt::LeftButton, {}, sizes->visualItemRect(sizes->item(14)).center());
    EXPECT_EQ(entry().fontSize, 20);

    QTest::mouseClick(find<ToggleSwitch>("switchItalics", picker), Qt::LeftButton);
    EXPECT_TRUE(entry().textIsItalicized);
    QTest::mouseClick(find<ToggleSwitch>("switchStrikeThrough", picker), Qt::LeftButton);
    EXPECT_EQ(entry().textIsCrossedThrough, true);
    EXPECT_EQ(entry().textIsUnderlined, false);

    QTest::mouseClick(find<QPushButton>("bDismiss", picker), Qt::LeftButton);
    settle();
    EXPECT_EQ(editor_->presentedViewController(), nullptr);
    // The choice reached the stored signature too, not just the one held by the editor.
    EXPECT_EQ(storedSignatures().at(0).entries[0].fontFamily, "Arial");
}

// Dismissing counts as a report even when nothing was touched. An entry with no family therefore
// ends up with an empty string in place of an unset value, and the preview is redrawn once.
TEST_F(PickersTest, ClosingTheFontPickerUntouchedReportsTheEntrysFamilyOnce)
{
    Signature signature = sampleSignature(1);
    signature.entries[0].fontFamily.reset();
    openEditor(signature);
    QTest::mouseClick(find<QPushButton>("bChangeFont", entryRow(0)), Qt::LeftButton);
    auto* picker = presented<GoogleFontsViewController>();
    ASSERT_NE(picker, nullptr);
    // Counted once the picker is open, so loads caused by opening the editor do not enter the sum.
    const int loads = preview().loadCount();

    QTest::mouseClick(find<QPushButton>("bDismiss", picker), Qt::LeftButton);
    settle();

    EXPECT_EQ(entry().fontFamily, "");
    EXPECT_EQ(entry().fontVariant, "");
    EXPECT_EQ(preview().loadCount(), loads + 1);
}

// One colour target with the way to read its field back. The result is optional so that fields
// that may be unset and the entry's plain textColor can be compared alike.
struct ColourCase {
    ChangingColorFor target;
    // Whether an entry is passed along with the colour: true for the targets that belong to an
    // entry, false for those of the whole signature.
    bool withEntry;
    std::function<std::optional<std::string>(const Signature&)> field;
};

TEST_F(PickersTest, ChosenColourGoesToTheTargetsField)
{
    const ColourCase cases[] = {
        {ChangingColorFor::background, false, [](const Signature& s) { return s.backgroundColor; }},
        {ChangingColorFor::logoDividerColor, false, [](const Signature& s) { return s.logoDividerColor; }},
        {ChangingColorFor::contentDividerColor, false, [](const Signature& s) { return s.contentDividerColor; }},
        {ChangingColorFor::entry, true, [](const Signature& s) { return std::optional(s.entries[0].textColor); }},
        {ChangingColorFor::rowDividerColor, true, [](const Signature& s) { return s.entries[0].rowDividerColor; }},
    };
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    // The cases share one signature. They do not disturb each other because each reads a different
    // field.
    for (const ColourCase& c : cases) {
        editor->changingColor = c.target;
        // The components 0x12, 0xAB and 0xEF become "#12abef", in lower case and with a leading
        // hash.
        editor->colorChosen(QColor(0x12, 0xAB, 0xEF), c.withEntry ? std::optional(entry()) : std::nullopt);
        EXPECT_EQ(c.field(*editor->signature), "#12abef") << static_cast<int>(c.target);
    }
    editor->changingColor = ChangingColorFor::entry;
    // Full transparency has a spelling of its own: alpha 0 is stored as "00FFFFFF", without a hash
    // and whatever the colour's other components are here.
    editor->colorChosen(QColor(0, 0, 0, 0), entry());
    EXPECT_EQ(entry().textColor, "00FFFFFF");
}

// A target and an entry have to fit together. Background with an entry and a row divider without
// one are both ignored, as are title and name, yet each call still costs one load.
TEST_F(PickersTest, ColourWithoutAFittingTargetChangesNothingButStillRedraws)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    const std::string before = jsonOf(*editor->signature);
    const std::pair<ChangingColorFor, bool> cases[] = {
        {ChangingColorFor::title, false},
        {ChangingColorFor::name, true},
        {ChangingColorFor::rowDividerColor, false},
        {ChangingColorFor::background, true},
    };
    for (const auto& [target, withEntry] : cases) {
        const int loads = preview().loadCount();
        editor->changingColor = target;
        editor->colorChosen(Qt::red, withEntry ? std::optional(entry()) : std::nullopt);
        // Comparing the whole signature as JSON catches a write to a wrong field as well as to the
        // target's own.
        EXPECT_EQ(jsonOf(*editor->signature), before);
        EXPECT_EQ(preview().loadCount(), loads + 1);
    }
}

TEST_F(PickersTest, ColourPickerReportsLiveAndAgainWhenDone)
{
    openEditor(sampleSignature(1));
    QTest::mouseClick(find<QPushButton>("bChangeTextColor", entryRow(0)), Qt::LeftButton);
    auto* picker = presented<ColorPickerViewController>();
    ASSERT_NE(picker, nullptr);
    settle();
    EXPECT_EQ(picker->colorPicker()->currentColor(), QColor(Qt::black));
    // Taken after the picker has settled on its starting colour, so the sum below holds just the
    // three reports that follow.
    const int loads = preview().loadCount();

    // The dialog signals a change only when the colour differs from the current one, so each step
    // uses a new colour.
    picker->colorPicker()->setCurrentColor(QColor("#ff0000"));
    EXPECT_EQ(entry().textColor, "#ff0000");
    picker->colorPicker()->setCurrentColor(QColor("#00ff00"));
    EXPECT_EQ(entry().textColor, "#00ff00");
    QTest::mouseClick(find<QPushButton>("bDone", picker), Qt::LeftButton);
    settle();

    // Red and green give one load each while the picker is open, and Done reports the final colour
    // again: 2 + 1 = 3.
    EXPECT_EQ(preview().loadCount(), loads + 3);
    EXPECT_EQ(editor_->presentedViewController(), nullptr);
}

// Unlike Done, Escape sends no closing report. The last live colour stays in place because it was
// already written when it was reported.
TEST_F(PickersTest, ClosingTheColourSheetKeepsWhatWasReportedAndReportsNothingMore)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(0));
    QTest::mouseClick(find<QPushButton>("bBackgroundColor"), Qt::LeftButton);
    auto* picker = presented<ColorPickerViewController>();
    ASSERT_NE(picker, nullptr);
    picker->colorPicker()->setCurrentColor(QColor("#0000ff"));
    const int loads = preview().loadCount();

    // The picker sits inside the sheet, so its window() is the sheet, and that is the widget the
    // Escape key is sent to.
    auto* sheet = qobject_cast<ModalSheet*>(picker->window());
    ASSERT_NE(sheet, nullptr);
    QTest::keyClick(sheet, Qt::Key_Escape);
    settle();

    EXPECT_EQ(editor->signature->backgroundColor, "#0000ff");
    EXPECT_EQ(preview().loadCount(), loads);
    EXPECT_EQ(editor->presentedViewController(), nullptr);
}

// The shorter side decides the result: 200 by 100 gives 100 by 100, and 90 by 300 gives 90 by 90.
// The size passed in acts as a ratio, so 10 by 10 and 1 by 1 ask for the same square.
TEST_F(PickersTest, GalleryImageIsCroppedSquareAroundItsCentre)
{
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::white);
    const QImage cropped = ImagePickerManager::croppedToAspectRatio(wide, QSizeF(10, 10));
    EXPECT_EQ(cropped.size(), QSize(100, 100));
    EXPECT_EQ(ImagePickerManager::croppedToAspectRatio(QImage(90, 300, QImage::Format_RGB32), QSizeF(1, 1)).size(),
              QSize(90, 90));
}

TEST_F(PickersTest, GalleryHandsTheCroppedFileImageToTheCallback)
{
    openEditor(sampleSignature(0));
    QImage tall(60, 120, QImage::Format_RGB32);
    tall.fill(Qt::green);
    const QString file = QString::fromStdString((directory_ / "tall.png").string());
    ASSERT_TRUE(tall.save(file));
    // Stays empty unless the callback runs, which tells a missing call from an empty image.
    std::optional<QImage> picked;
    ImagePickerManager& manager = ImagePickerManager::shared();
    manager.viewController = editor_.data();
    manager.aspectRatio = QSizeF(10, 10);
    manager.pickImageCallback = [&picked](const QImage& image) { picked = image; };
    // Must be set before the alert is answered, since the answer is what opens the file dialog.
    platform_.fileDialogs().setNextFileName(file);

    platform_.alerts().present(editor_, manager.alert());
    answerLastAlert("Gallery");

    ASSERT_TRUE(picked);
    // The 60 by 120 file arrives as 60 by 60, so the crop happens before the callback is called.
    EXPECT_EQ(picked->size(), QSize(60, 60));
    EXPECT_EQ(platform_.fileDialogs().requests().back().directoryOrPath,
              QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

TEST_F(PickersTest, AFileThatIsNotAnImageIsReportedAndNothingIsPicked)
{
    openEditor(sampleSignature(0));
    const std::filesystem::path notImage = directory_ / "notes.png";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // picker reads it. The .png suffix lets the name pass for an image while the contents do not.
    std::ofstream(notImage) << "not an image";
    bool called = false;
    ImagePickerManager& manager = ImagePickerManager::shared();
    manager.viewController = editor_.data();
    manager.pickImageCallback = [&called](const QImage&) { called = true; };
    platform_.fileDialogs().setNextFileName(QString::fromStdString(notImage.string()));

    platform_.alerts().present(editor_, manager.alert());
    answerLastAlert("Gallery");

    EXPECT_FALSE(called);
    // The error was presented while "Gallery" was being answered, so it has replaced the manager's
    // own alert as the last.
    EXPECT_EQ(platform_.alerts().last()->request.title, "Error");
}

TEST_F(PickersTest, CameraWithoutADeviceWarns)
{
    // With a camera attached the same button would not lead to the warning, so the test has no
    // result to check there.
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    openEditor(sampleSignature(0));
    ImagePickerManager& manager = ImagePickerManager::shared();
    manager.viewController = editor_.data();
    platform_.alerts().present(editor_, manager.alert());
    answerLastAlert("Camera");

    const auto* warning = platform_.alerts().last();
    EXPECT_EQ(warning->request.title, "Warning");
    EXPECT_EQ(warning->request.message, "You don't have camera");
    EXPECT_EQ(warning->request.buttonTitles(), QStringList{"OK"});
}

// The upload is started from an entry's button, but the delegate of this library is the editor
// itself, so the chosen image becomes the signature's logo and the entry's icon stays unset.
TEST_F(PickersTest, PreviousUploadsChosenWhilePickingAnIconSetTheLogo)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    QTest::mouseClick(find<QPushButton>("bAddImageTapped", entryRow(0)), Qt::LeftButton);
    answerLastAlert("My Previous Uploads");
    auto* library = presented<IconHelperViewController>();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->imageOptions, IconHelperViewController::ImageOptions::All);
    // The cast turns the editor into its delegate base, so that both sides of the comparison have
    // the same pointer type.
    EXPECT_EQ(library->delegate, static_cast<IconHelperViewControllerDelegate*>(editor));

    library->delegate->didChooseImage(ImageDownload{std::nullopt, FirebaseImageInfo{"1.jpeg", QUrl("https://x.test/1.jpeg")}, {}});

    EXPECT_EQ(editor->signature->logoUrl, "https://x.test/1.jpeg");
    EXPECT_FALSE(entry().iconUrl);
}

TEST_F(PickersTest, IconLibraryClearReportsNoneAndCancelReportsNothing)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    // Gives the entry an icon through the row itself, so that there is something for Cancel to
    // keep and for Clear to remove.
    entryRow(0)->didChooseImage(ImageDownload{std::nullopt, FirebaseImageInfo{"1.jpeg", QUrl("https://x.test/1.jpeg")}, {}});

    QTest::mouseClick(find<QPushButton>("bChangeImage", entryRow(0)), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>("bCancel", presented<IconHelperViewController>()), Qt::LeftButton);
    settle();
    EXPECT_EQ(entry().iconUrl, "https://x.test/1.jpeg");

    QTest::mouseClick(find<QPushButton>("bChangeImage", entryRow(0)), Qt::LeftButton);
    auto* library = presented<IconHelperViewController>();
    ASSERT_NE(library, nullptr);
    settle();
    EXPECT_EQ(library->userSectionTitle(), "My Assets (0/50)");
    QTest::mouseClick(find<QPushButton>("bClear", library), Qt::LeftButton);
    settle();
    // Clear unsets the URL altogether and also closes the library, as the next check shows.
    EXPECT_FALSE(entry().iconUrl);
    EXPECT_EQ(editor->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace inkvane::testing
