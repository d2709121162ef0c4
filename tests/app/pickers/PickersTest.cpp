/*
 * Drives the font, colour, image and icon pickers the way a user would and checks what they write
 * into the open signature. A typical test opens the editor on a sample signature, presses a button
 * in the form, takes the presented controller and works its widgets. The results are read from
 * three places: the live signature, the preview's load count, which stands for the number of
 * reports, and the stored signatures. Closing a picker and storing are checked only after
 * settle(). Two colour tests skip the picker and call the editor's colorChosen directly, and the
 * image tests go through the shared manager with scripted alerts and a scripted file dialog.
 */
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/AccessibilityAudit.h"

#include "app/kit/ToggleSwitch.h"
#include "app/pickers/ColorPickerViewController.h"
#include "app/pickers/GoogleFontsViewController.h"
#include "app/pickers/IconHelperViewController.h"
#include "app/pickers/ImagePickerManager.h"

#include <QApplication>
#include <QCameraDevice>
#include <QColorDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMediaDevices>
#include <QPushButton>
#include <QToolButton>

#include <fstream>

namespace inkvane::testing {
namespace {

// Adds shortcuts to the editor fixture. entry() and presented() read the live editor, so a test
// must call openEditor before using them.
class PickersTest : public EditorTest {
protected:
    // Returns a reference into the editor's own signature, not a copy, so each call after an
    // action sees what that action wrote.
    const SignatureEntry& entry(int row = 0) { return editor_->signature->entries.at(row); }

    // The cast gives null both when nothing is presented and when another kind of screen is, so a
    // null check on the result also proves that the right picker opened.
    template <typename Screen>
    Screen* presented()
    {
        return qobject_cast<Screen*>(editor_->presentedViewController());
    }

    const ScriptedAlertPresenter::Presented* answerLastAlert(const QString& button)
    {
        // The alert is fetched before it is answered, because the answer can bring up a further
        // alert, which would then be the last one.
        const auto* alert = platform_.alerts().last();
        EXPECT_TRUE(platform_.alerts().answer(button));
        return alert;
    }
};

// Follows one picker from opening to closing: first what it shows of the entry, then the search,
// then one choice of each kind with the entry checked after every step.
TEST_F(PickersTest, FontPickerStartsFromTheEntryAndReportsEveryChoice)
{
    Signature signature = sampleSignature(1);
    signature.entries[0].fontFamily = "Georgia";
    signature.entries[0].fontSize = 14;
    signature.entries[0].textIsBold = true;
    // A variant that is not empty at the start makes the empty one in the later report visible as
    // a change.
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
    // The list holds one row per whole size from 6 to 123, which makes 118 rows. Row n therefore
    // shows size n + 6.
    ASSERT_EQ(sizes->count(), 118);
    EXPECT_EQ(sizes->item(0)->text(), "6");
    EXPECT_EQ(sizes->item(117)->text(), "123");
    auto* families = find<QListWidget>("fontFamilyTableView", picker);
    // The full count is kept so that clearing the search can be shown to bring every family back.
    const int all = families->count();
    EXPECT_GT(all, 100);
    // Collects the rows whose accessible description is not empty. That text is how the list marks
    // the current family, and a screen reader can read it too, while the list's selection plays no
    // part.
    const auto markedFamilies = [families] {
        QStringList marked;
        for (int row = 0; row < families->count(); ++row) {
            if (!families->item(row)->data(Qt::AccessibleDescriptionRole).toString().isEmpty())
                marked << families->item(row)->text();
        }
        return marked;
    };
    EXPECT_EQ(markedFamilies(), QStringList{"Georgia"}) << "the current family is marked, not selected";
    const QList<QListWidgetItem*> georgia = families->findItems("Georgia", Qt::MatchExactly);
    ASSERT_EQ(georgia.size(), 1);
    // The row's rectangle is in viewport coordinates, so it meets the viewport's rectangle only if
    // the list has been scrolled to the family.
    EXPECT_TRUE(families->viewport()->rect().intersects(families->visualItemRect(georgia[0]))) << "and in view";

    QTest::keyClicks(find<QLineEdit>("searchBar", picker), "zzzz");
    EXPECT_EQ(families->count(), 0);
    find<QLineEdit>("searchBar", picker)->clear();
    EXPECT_EQ(families->count(), all);
    // Filtering and refilling the list must not leave a row selected, since the current family is
    // shown by its mark alone.
    EXPECT_TRUE(families->selectedItems().isEmpty());

    const QList<QListWidgetItem*> arial = families->findItems("Arial", Qt::MatchExactly);
    ASSERT_EQ(arial.size(), 1);
    QTest::mouseClick(families->viewport(), Qt::LeftButton, {}, families->visualItemRect(arial[0]).center());
    EXPECT_EQ(entry().fontFamily, "Arial");
    EXPECT_EQ(markedFamilies(), QStringList{"Arial"}) << "the mark follows the choice";
    EXPECT_EQ(entry().fontVariant, "") << "every report sends an empty variant";
    // Choosing a family reports the whole set of font settings, so the bold flag from the opening
    // entry has to come through unchanged.
    EXPECT_TRUE(entry().textIsBold);

    // The click goes to a point in the viewport, so the row must be scrolled into view first. Row
    // 14 is size 14 + 6 = 20.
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
    // Reads the saved copy rather than the live entry, which shows that the choice outlives the
    // picker.
    EXPECT_EQ(storedSignatures().at(0).entries[0].fontFamily, "Arial");
}

// Done, Escape and the panel's close button all end with one last report.
TEST_F(PickersTest, EveryWayOfClosingTheFontPickerReportsOnceMore)
{
    // Each closing takes the open picker. The last one ignores it, because the close button
    // belongs to the panel around the picker and is looked up from the editor.
    const std::function<void(GoogleFontsViewController*)> closings[] = {
        [this](GoogleFontsViewController* picker) {
            QTest::mouseClick(find<QPushButton>("bDismiss", picker), Qt::LeftButton);
        },
        [this](GoogleFontsViewController* picker) {
            QTest::keyClick(find<QLineEdit>("searchBar", picker), Qt::Key_Escape);
        },
        [this](GoogleFontsViewController*) {
            QTest::mouseClick(find<QToolButton>("bClosePanel"), Qt::LeftButton);
        },
    };
    Signature signature = sampleSignature(1);
    signature.entries[0].fontFamily.reset();
    signature.entries[0].fontVariant = "700";
    openEditor(signature);
    for (const auto& close : closings) {
        // The previous round's report has blanked the variant. Without setting it again, the check
        // for an empty variant would pass even if this way of closing reported nothing.
        editor_->signature->entries[0].fontVariant = "700";
        QTest::mouseClick(find<QPushButton>("bChangeFont", entryRow(0)), Qt::LeftButton);
        auto* picker = presented<GoogleFontsViewController>();
        ASSERT_NE(picker, nullptr);
        settle();
        // Counted after the picker has settled, so that loads caused by opening it are left out
        // and the difference belongs to the closing alone.
        const int loads = preview().loadCount();

        close(picker);
        settle();

        EXPECT_EQ(editor_->presentedViewController(), nullptr);
        EXPECT_EQ(entry().fontFamily, "") << "the entry had no family";
        EXPECT_EQ(entry().fontVariant, "") << "the report sends an empty variant";
        EXPECT_EQ(preview().loadCount(), loads + 1);
    }
}

// The pickers open below the preview, beside the form, which waits for
// them; the preview stays in view and follows their choices.
TEST_F(PickersTest, PickersOpenBesideTheFormAndNeverOverThePreview)
{
    const std::pair<QString, QString> openers[] = {
        {"bChangeFont", "GoogleFontsViewController"},
        {"bChangeTextColor", "ColorPickerViewController"},
        {"bChangeImage", "IconHelperViewController"},
    };
    openEditor(sampleSignature(1));
    // A fixed window size keeps the geometry checks below from depending on the default size of
    // the platform.
    editor_->window()->resize(1200, 800);
    auto* area = find<QWidget>("vPickerArea");
    auto* previewView = editor_->wkSignaturePreview();
    for (const auto& [button, screen] : openers) {
        QTest::mouseClick(find<QPushButton>(button, entryRow(0)), Qt::LeftButton);
        settle();
        ViewController* picker = editor_->presentedViewController();
        ASSERT_NE(picker, nullptr) << button.toStdString();
        EXPECT_EQ(picker->objectName(), screen);
        EXPECT_TRUE(area->isAncestorOf(picker)) << screen.toStdString();
        EXPECT_EQ(picker->window(), editor_->window()) << "no sheet over the window";
        // Both rectangles are mapped to the editor's coordinates. Each widget's own position is
        // relative to its parent, so the two could not be compared directly.
        const QRect pickerRect(picker->mapTo(editor_, QPoint(0, 0)), picker->size());
        const QRect previewRect(previewView->mapTo(editor_, QPoint(0, 0)), previewView->size());
        EXPECT_FALSE(pickerRect.intersects(previewRect)) << screen.toStdString();
        // Two pixels of tolerance are allowed below the minimum height.
        EXPECT_GE(previewRect.height(), SignatureEditViewController::minimumPreviewHeight - 2);
        EXPECT_TRUE(previewView->isVisible());
        EXPECT_FALSE(editor_->tableView()->isEnabled()) << "the form waits for the picker";

        QTest::keyClick(picker, Qt::Key_Escape);
        settle();
        EXPECT_EQ(editor_->presentedViewController(), nullptr) << screen.toStdString();
        EXPECT_FALSE(area->isVisible());
        EXPECT_TRUE(editor_->tableView()->isEnabled());
    }
}
// With the keyboard alone: Space on the control opens its picker with the
// keyboard inside, and Escape gives the keyboard back to that control (not
// to the back button, where the next Space would leave the editor).
TEST_F(PickersTest, EscapeGivesTheKeyboardBackToTheControlThatOpenedThePicker)
{
    openEditor(sampleSignature(1));
    QWidget* window = editor_->window();
    // Qt gives keyboard focus only within the active window, so hasFocus() and focusWidget() mean
    // nothing until the window is active.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (const char* opener : {"bChangeFont", "bChangeTextColor", "bChangeImage"}) {
        auto* button = find<QPushButton>(opener, entryRow(0));
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus()) << opener;
        QTest::keyClick(button, Qt::Key_Space);
        settle();
        ViewController* picker = editor_->presentedViewController();
        ASSERT_NE(picker, nullptr) << opener;
        // This has to be an assertion, because the Escape below is sent to whichever widget holds
        // the focus. With the focus outside the picker the rest of the round would test something
        // else.
        ASSERT_TRUE(picker->isAncestorOf(QApplication::focusWidget())) << opener << ": the keyboard is in the picker";

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
        ASSERT_EQ(editor_->presentedViewController(), nullptr) << opener;
        // Compares widget pointers, so the focus must return to the very button that was pressed
        // and not just to one with the same name.
        EXPECT_EQ(QApplication::focusWidget(), button) << opener;
    }
}

// Checks that the embedded chooser is no keyboard trap: Tab must lead out of its fields to the
// picker's own button, and Space must work there.
TEST_F(PickersTest, TabLeavesTheColourChoosersHtmlFieldAndReachesDone)
{
    openEditor(sampleSignature(1));
    QWidget* window = editor_->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::mouseClick(find<QPushButton>("bChangeTextColor", entryRow(0)), Qt::LeftButton);
    auto* picker = presented<ColorPickerViewController>();
    ASSERT_NE(picker, nullptr);
    settle();
    QLineEdit* htmlField = nullptr;
    // The chooser has several line edits, among them those inside its number boxes. The HTML field
    // is the one whose text starts with '#'.
    for (QLineEdit* field : picker->colorPicker()->findChildren<QLineEdit*>()) {
        if (field->text().startsWith('#'))
            htmlField = field;
    }
    ASSERT_NE(htmlField, nullptr);
    htmlField->setFocus(Qt::TabFocusReason);
    auto* done = find<QPushButton>("bDone", picker);
    // Every press goes to the widget that has the focus at that moment, as real typing would. The
    // limit of 40 ends the loop if Tab only circles inside the chooser.
    for (int press = 0; press < 40 && !done->hasFocus(); ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(done->hasFocus()) << "Tab never reached Done";
    QTest::keyClick(done, Qt::Key_Space);
    settle();
    EXPECT_EQ(editor_->presentedViewController(), nullptr);
}

TEST_F(PickersTest, EveryPickerNamesItsControlsForScreenReaders)
{
    openEditor(sampleSignature(1));
    for (const char* opener : {"bChangeFont", "bChangeTextColor", "bChangeImage"}) {
        QTest::mouseClick(find<QPushButton>(opener, entryRow(0)), Qt::LeftButton);
        settle();
        ViewController* picker = editor_->presentedViewController();
        ASSERT_NE(picker, nullptr) << opener;
        // The audit returns its findings as text, so comparing with an empty string prints the
        // unnamed elements when the check fails.
        EXPECT_EQ(AccessibilityAudit::unnamedElements(picker), "") << opener;
        // The form is disabled while a picker is open, so this one has to be gone before the next
        // opener can be clicked.
        picker->dismiss(false);
        settle();
    }
}

// One row of the colour table: the target set on the editor, whether an entry is passed along with
// the colour, and how to read back the field that should have changed.
struct ColourCase {
    ChangingColorFor target;
    bool withEntry;
    // Returns an optional so that one signature fits every field. The text colour is wrapped in
    // std::optional for that reason.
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
    for (const ColourCase& c : cases) {
        // The target is editor state and not an argument of colorChosen, so it has to be set
        // before each call.
        editor->changingColor = c.target;
        // The three channels differ, so a swapped pair would show in the result "#12abef".
        // std::optional(entry()) holds a copy of the entry, and the check reads the signature, so
        // the colour must reach the signature itself.
        editor->colorChosen(QColor(0x12, 0xAB, 0xEF), c.withEntry ? std::optional(entry()) : std::nullopt);
        EXPECT_EQ(c.field(*editor->signature), "#12abef") << static_cast<int>(c.target);
    }
    editor->changingColor = ChangingColorFor::entry;
    // A fully transparent colour is stored as the fixed text "00FFFFFF", whatever its other
    // channels are: here they are all 0, not FF.
    editor->colorChosen(QColor(0, 0, 0, 0), entry());
    EXPECT_EQ(entry().textColor, "00FFFFFF");
}

// Covers targets that colorChosen has no field for, and targets whose need for an entry does not
// match the call: a row divider without an entry, or a background with one.
TEST_F(PickersTest, ColourWithoutAFittingTargetChangesNothingButStillRedraws)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    // One snapshot serves all the cases, because none of them may alter the signature. Comparing
    // the whole JSON also catches a write to an unexpected field.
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
    // The chooser must start from the entry's own colour, which is black in the sample.
    EXPECT_EQ(picker->colorPicker()->currentColor(), QColor(Qt::black));
    const int loads = preview().loadCount();

    picker->colorPicker()->setCurrentColor(QColor("#ff0000"));
    EXPECT_EQ(entry().textColor, "#ff0000");
    picker->colorPicker()->setCurrentColor(QColor("#00ff00"));
    EXPECT_EQ(entry().textColor, "#00ff00");
    QTest::mouseClick(find<QPushButton>("bDone", picker), Qt::LeftButton);
    settle();

    // Three reports are expected: red, green, and green once more from Done.
    EXPECT_EQ(preview().loadCount(), loads + 3);
    EXPECT_EQ(editor_->presentedViewController(), nullptr);
}

// Escape typed inside the embedded chooser closes the whole picker: the
// colours reported stay, nothing more is reported.
TEST_F(PickersTest, EscapeInTheColourChooserClosesThePickerAndKeepsWhatWasReported)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(0));
    QTest::mouseClick(find<QPushButton>("bBackgroundColor"), Qt::LeftButton);
    auto* picker = presented<ColorPickerViewController>();
    ASSERT_NE(picker, nullptr);
    picker->colorPicker()->setCurrentColor(QColor("#0000ff"));
    // Counted after blue has been reported, so an unchanged count at the end means that Escape
    // itself sent nothing.
    const int loads = preview().loadCount();
    // Any field inside the chooser will do, as long as the key press starts there. QColorDialog is
    // a dialog and would by itself take Escape as a request to close only itself.
    QLineEdit* hexField = picker->colorPicker()->findChild<QLineEdit*>();
    ASSERT_NE(hexField, nullptr);
    hexField->setFocus();

    QTest::keyClick(hexField, Qt::Key_Escape);
    settle();

    EXPECT_EQ(editor->signature->backgroundColor, "#0000ff");
    EXPECT_EQ(preview().loadCount(), loads);
    EXPECT_EQ(editor->presentedViewController(), nullptr);
    EXPECT_FALSE(find<QWidget>("vPickerArea")->isVisible());
}

// A background can go back to transparent; a text colour cannot vanish.
// Colours are stored opaque or not at all, so no chooser offers an alpha
// channel it could not keep.
TEST_F(PickersTest, NoColourIsOfferedWhereTheTargetMayBeTransparent)
{
    Signature signature = sampleSignature(1);
    // The background starts with a visible colour, so that the change to transparent can be told
    // apart from the starting state.
    signature.backgroundColor = "#ffeedd";
    SignatureEditViewController* editor = openEditor(signature);
    QTest::mouseClick(find<QPushButton>("bChangeTextColor", entryRow(0)), Qt::LeftButton);
    auto* textPicker = presented<ColorPickerViewController>();
    ASSERT_NE(textPicker, nullptr);
    // The button exists in both cases and is merely hidden for a text colour, so the test checks
    // its visibility and not its absence.
    EXPECT_FALSE(find<QPushButton>("bNoColor", textPicker)->isVisible());
    EXPECT_FALSE(textPicker->colorPicker()->testOption(QColorDialog::ShowAlphaChannel));
    QTest::mouseClick(find<QPushButton>("bDone", textPicker), Qt::LeftButton);
    settle();

    QTest::mouseClick(find<QPushButton>("bBackgroundColor"), Qt::LeftButton);
    auto* picker = presented<ColorPickerViewController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->colorPicker()->testOption(QColorDialog::ShowAlphaChannel));
    const int loads = preview().loadCount();
    QTest::mouseClick(find<QPushButton>("bNoColor", picker), Qt::LeftButton);
    EXPECT_EQ(editor->signature->backgroundColor, "00FFFFFF");
    // "No colour" is reported at once, before Done is pressed, and redraws the preview once.
    EXPECT_EQ(preview().loadCount(), loads + 1);

    // The chooser offers no alpha channel, so Done cannot take transparency from it and must still
    // report the choice made with the button.
    QTest::mouseClick(find<QPushButton>("bDone", picker), Qt::LeftButton);
    settle();
    EXPECT_EQ(editor->signature->backgroundColor, "00FFFFFF") << "Done reports the transparent choice again";
    EXPECT_EQ(storedSignatures().at(0).backgroundColor, "00FFFFFF");
}

// "No colour" is the choice only until a colour is chosen: Done then
// reports that colour, opaque, as the chooser shows it.
TEST_F(PickersTest, AColourChosenAfterNoColourIsStoredOpaqueAndDoneKeepsIt)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    QTest::mouseClick(find<QPushButton>("bBackgroundColor"), Qt::LeftButton);
    auto* picker = presented<ColorPickerViewController>();
    ASSERT_NE(picker, nullptr);
    QTest::mouseClick(find<QPushButton>("bNoColor", picker), Qt::LeftButton);
    EXPECT_EQ(editor->signature->backgroundColor, "00FFFFFF");

    // An alpha of 128 is passed on purpose. The chooser turns it into 255, and the stored text
    // "#ff8800" carries only red, green and blue.
    picker->colorPicker()->setCurrentColor(QColor(0xff, 0x88, 0x00, 128));
    EXPECT_EQ(picker->colorPicker()->currentColor().alpha(), 255);
    EXPECT_EQ(editor->signature->backgroundColor, "#ff8800");
    QTest::mouseClick(find<QPushButton>("bDone", picker), Qt::LeftButton);
    settle();
    EXPECT_EQ(editor->signature->backgroundColor, "#ff8800");
    EXPECT_EQ(storedSignatures().at(0).backgroundColor, "#ff8800");
}

TEST_F(PickersTest, AFileThatIsNotAnImageIsReportedAndNothingIsPicked)
{
    openEditor(sampleSignature(0));
    // The name ends in .png while the content is plain text, so the rejection has to come from
    // reading the data and not from the extension.
    const std::filesystem::path notImage = directory_ / "notes.png";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the manager opens the file.
    std::ofstream(notImage) << "not an image";
    bool called = false;
    ImagePickerManager& manager = ImagePickerManager::shared();
    manager.viewController = editor_.data();
    manager.pickImageCallback = [&called](const QImage&) { called = true; };
    // The file name must be queued before the alert is answered, since "Gallery" opens the file
    // dialog from within that answer.
    platform_.fileDialogs().setNextFileName(QString::fromStdString(notImage.string()));

    platform_.alerts().present(editor_, manager.alert());
    answerLastAlert("Gallery");

    EXPECT_FALSE(called);
    // The question has been answered by now, so the last alert is the error raised while the file
    // was being read.
    EXPECT_EQ(platform_.alerts().last()->request.title, "Error");
}

TEST_F(PickersTest, CameraWithoutADeviceWarns)
{
    // The warning appears only where no camera is found, and the real device list cannot be
    // scripted here, so the test is skipped on other machines.
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    openEditor(sampleSignature(0));
    ImagePickerManager& manager = ImagePickerManager::shared();
    manager.viewController = editor_.data();
    platform_.alerts().present(editor_, manager.alert());
    answerLastAlert("Camera");

    // Fetched again after the answer, because the warning has replaced the manager's question as
    // the last alert.
    const auto* warning = platform_.alerts().last();
    EXPECT_EQ(warning->request.title, "Warning");
    EXPECT_EQ(warning->request.message, "You don't have camera");
    EXPECT_EQ(warning->request.buttonTitles(), QStringList{"OK"});
}

TEST_F(PickersTest, IconLibraryClearReportsNoneAndCancelReportsNothing)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    // Hands the row a finished choice directly, which gives the entry an icon address without
    // going through the library. Both halves need it: Cancel must keep it and Clear must remove
    // it.
    entryRow(0)->didChooseImage(ImageDownload{std::nullopt, FirebaseImageInfo{"1.jpeg", QUrl("https://x.test/1.jpeg")}, {}});

    QTest::mouseClick(find<QPushButton>("bChangeImage", entryRow(0)), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>("bCancel", presented<IconHelperViewController>()), Qt::LeftButton);
    settle();
    EXPECT_EQ(entry().iconUrl, "https://x.test/1.jpeg");

    // Cancel has closed the first library, so a second one is opened for Clear.
    QTest::mouseClick(find<QPushButton>("bChangeImage", entryRow(0)), Qt::LeftButton);
    auto* library = presented<IconHelperViewController>();
    ASSERT_NE(library, nullptr);
    settle();
    EXPECT_EQ(library->titleForHeader(IconHelperViewController::userSection), "My Assets (0/50)");
    QTest::mouseClick(find<QPushButton>("bClear", library), Qt::LeftButton);
    settle();
    // Clear leaves no value at all, which is different from an empty address.
    EXPECT_FALSE(entry().iconUrl);
    EXPECT_EQ(editor->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace inkvane::testing
