/*
 * Checks the signature editor as a whole: what it shows on opening, how an edit travels, and what
 * is left when the user leaves. An edit goes from a form field into the editor's signature, then
 * to the shared list and the preview, and is written to the device once the preview has loaded or
 * a delay has passed. Much of that happens later on the event loop, so tests settle or wait for a
 * condition before reading the preview or the device. Tests that depend on focus activate the
 * window first and wait until the field really has it.
 */
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/AccessibilityAudit.h"

#include "app/editor/Section1HeaderTableViewCell.h"
#include "core/AppConfig.h"
#include "render/HtmlGenerator.h"

#include <QPushButton>
#include <QScrollBar>

namespace inkvane::testing {
namespace {

// The expected page comes from the generator itself, so comparisons with it check that the preview
// shows the current signature and do not depend on details of the markup.
QString htmlOf(const Signature& signature)
{
    return QString::fromStdString(HtmlGenerator::generateHtml(signature));
}

using SignatureEditViewControllerTest = EditorTest;

// With no record the editor makes its own signature, and the title tells the two cases apart:
// "Add" here, "Edit" when a record is passed.
TEST_F(SignatureEditViewControllerTest, OpeningWithoutARecordStartsABlankSignatureTitledAdd)
{
    SignatureEditViewController* editor = openEditor(std::nullopt);

    ASSERT_TRUE(editor->signature);
    EXPECT_EQ(editor->navigationTitle(), "Add");
    // A new signature is not without a logo: it starts with the placeholder from the
    // configuration, while the logo's link and the background colour are unset.
    EXPECT_EQ(editor->signature->logoUrl, AppConfig::load().placeholderLogoUrl);
    EXPECT_TRUE(editor->signature->entries.empty());
    EXPECT_TRUE(editor->signature->shouldShowLogoDivider);
    EXPECT_EQ(editor->signature->logoSpacingFromContent, 5);
    EXPECT_EQ(editor->signature->contentPadding, 5);
    EXPECT_FALSE(editor->signature->backgroundColor);
    EXPECT_FALSE(editor->signature->logoLink);
    // The blank signature is drawn at once, before any edit.
    EXPECT_EQ(preview().html(), htmlOf(*editor->signature));
    EXPECT_EQ(editor->tableView()->numberOfEntryRows(), 0);
}

TEST_F(SignatureEditViewControllerTest, EveryControlOfTheFormHasANameForScreenReaders)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(2));
    // The audit returns the unnamed elements as text, so an empty string means none were found and
    // a failure prints which ones they are.
    EXPECT_EQ(AccessibilityAudit::unnamedElements(editor->window()), "");
    EXPECT_EQ(AccessibilityAudit::nameOf(entryField(0, "tfText")), "Entry text");
    QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(editor->wkSignaturePreview());
    ASSERT_TRUE(preview);
    // The preview is announced as one picture with a name of its own.
    EXPECT_EQ(preview->role(), QAccessible::Graphic);
    EXPECT_FALSE(preview->text(QAccessible::Name).isEmpty());
}

// At 1000 points the form fits beside the preview without scrolling
// sideways: the preview gives up its width first.
TEST_F(SignatureEditViewControllerTest, AtAThousandPointsTheWholeFormIsInViewBesideThePreview)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(2));
    QWidget* window = editor->window();
    // Checked before resizing, because a layout that needs more than 1000 points could keep the
    // window wider and the checks below would then measure another width.
    EXPECT_LE(window->minimumSizeHint().width(), 1000);
    window->resize(1000, 700);
    settle();
    SignatureFormView* form = editor->tableView();
    EXPECT_FALSE(form->horizontalScrollBar()->isVisible());
    EXPECT_LE(form->widget()->width(), form->viewport()->width());
    // Moves the control's rectangle into the viewport's coordinates and asks for all of it to lie
    // inside, so a button cut off by a single point fails.
    const auto wholeInView = [form](QWidget* control) {
        return form->viewport()->rect().contains(QRect(control->mapTo(form->viewport(), QPoint(0, 0)), control->size()));
    };
    EXPECT_TRUE(wholeInView(find<QPushButton>("bAddImageTapped", entryRow(0)))) << "Upload… is cut off";
    EXPECT_TRUE(wholeInView(find<QPushButton>("bAddSignatureDetails"))) << "Add Entry is cut off";
    EXPECT_GE(editor->wkSignaturePreview()->width(), 300);

    window->resize(1920, 1080);
    settle();
    EXPECT_GT(editor->wkSignaturePreview()->width(), form->width() / 2) << "the room goes to the preview";
}

TEST_F(SignatureEditViewControllerTest, OpeningWithARecordShowsItTitledEdit)
{
    const Signature signature = sampleSignature(3);
    SignatureEditViewController* editor = openEditor(signature);

    EXPECT_EQ(editor->navigationTitle(), "Edit");
    EXPECT_EQ(jsonOf(*editor->signature), jsonOf(signature));
    // Stops the test here if rows are missing, since row 2 is used next.
    ASSERT_EQ(editor->tableView()->numberOfEntryRows(), 3);
    EXPECT_EQ(entryField(2, "tfText")->text(), "Entry 2");
    EXPECT_EQ(preview().html(), htmlOf(signature));
}

TEST_F(SignatureEditViewControllerTest, PreviewIsZoomedAndScrolledHalfASecondAfterEachLoad)
{
    openEditor(sampleSignature(1));
    // A zoom other than the 0.9 the editor applies, so that the change can be seen. The load
    // signal is then sent by hand to start the delay at a known moment.
    preview().setZoomFactor(1.0);
    const int scrolls = preview().scrollsToTopLeft();
    emit preview().loadFinished(true);

    QTest::qWait(SignatureEditViewController::previewSettleMilliseconds / 2);
    // Halfway through the delay nothing may have moved yet.
    EXPECT_EQ(preview().zoomFactor(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview().zoomFactor() == 0.9; }));
    EXPECT_EQ(preview().scrollsToTopLeft(), scrolls + 1);
}

// An edit changes the page shown in place: the preview stays where the
// user put it, and the edit is written once the preview shows it.
TEST_F(SignatureEditViewControllerTest, AnUpdateInPlaceLeavesThePreviewWhereItWas)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    preview().setUpdatesInPlace(true);
    // Lets the delay started by the opening load run out. Otherwise its zoom to 0.9 could land
    // after the 1.5 set below and look like an effect of the edit.
    QTest::qWait(SignatureEditViewController::previewSettleMilliseconds + 100);
    preview().setZoomFactor(1.5);
    const int scrolls = preview().scrollsToTopLeft();
    const int loads = preview().loadCount();

    typeInto(entryField(0, "tfText"), "Changed");
    // Typing alone does not bring the preview up to date: the update is finished later, and the
    // wait below covers that gap.
    EXPECT_FALSE(editor->previewIsCurrent());
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->previewIsCurrent(); }));
    // Waits beyond the settling delay once more, so that a late zoom or scroll would show up in
    // the checks that follow.
    QTest::qWait(SignatureEditViewController::previewSettleMilliseconds + 100);

    EXPECT_EQ(preview().inPlaceUpdateCount(), 1);
    EXPECT_EQ(preview().loadCount(), loads);
    EXPECT_TRUE(preview().html().contains("Changed"));
    EXPECT_EQ(preview().zoomFactor(), 1.5);
    EXPECT_EQ(preview().scrollsToTopLeft(), scrolls);
    // The pending write is already done by now, because the preview shows the edit.
    EXPECT_FALSE(editor->hasPendingDeviceWrite());
    EXPECT_EQ(storedSignatures().at(0).entries.at(0).detailText, "Changed");
}

// A new entry is a blank row until something is typed. It changes the signature in memory and the
// form, but causes neither a load nor a stored copy.
TEST_F(SignatureEditViewControllerTest, AddingAnEntryPutsItFirstWithoutStoringOrRedrawing)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(2));
    const int loads = preview().loadCount();

    QTest::mouseClick(find<QPushButton>("bAddSignatureDetails"), Qt::LeftButton);

    ASSERT_EQ(editor->signature->entries.size(), 3u);
    EXPECT_EQ(editor->signature->entries[0].detailText, "");
    EXPECT_EQ(editor->signature->entries[0].fontSize, 12);
    EXPECT_EQ(editor->tableView()->numberOfEntryRows(), 3);
    // The former first entry has moved down to row 1, which shows that the new one was put in
    // front.
    EXPECT_EQ(entryField(1, "tfText")->text(), "Entry 0");
    EXPECT_EQ(preview().loadCount(), loads);
    EXPECT_TRUE(storedSignatures().empty());
}

// The same edit has to reach four places: the editor's signature, the stored copy, the shared list
// and, after settling, the preview.
TEST_F(SignatureEditViewControllerTest, AnEditIsStoredOnTheDeviceListedAndRedrawn)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(2));

    typeInto(entryField(1, "tfText"), "Jane Doe");

    EXPECT_EQ(editor->signature->entries[1].detailText, "Jane Doe");
    const std::vector<Signature> stored = storedSignatures();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(jsonOf(stored[0]), jsonOf(*editor->signature));
    ASSERT_EQ(SignatureLists::shared().signatures.size(), 1u);
    EXPECT_EQ(jsonOf(SignatureLists::shared().signatures[0]), jsonOf(*editor->signature));
    settle();
    EXPECT_EQ(preview().html(), htmlOf(*editor->signature));
    EXPECT_TRUE(preview().html().contains("Jane Doe"));
}

TEST_F(SignatureEditViewControllerTest, TheDeviceCopyIsWrittenAfterThePreviewLoadsOrAfterAShortWhile)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    // Loads from the device afresh at each call, so it shows what has been written so far and not
    // what is still waiting.
    const auto onDevice = [] { return AppSettings::localSignatures().loadLocalSignatures(); };

    editor->saveAndRefresh();
    EXPECT_TRUE(onDevice().empty()) << "the preview's load comes first";
    EXPECT_EQ(SignatureLists::shared().signatures.size(), 1u) << "the list has the copy at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return onDevice().size() == 1; }));

    // With its signals blocked the preview cannot tell the editor that a load has finished, which
    // leaves the delay as the one way to a write.
    preview().blockSignals(true);
    typeInto(entryField(0, "tfText"), "No load finished");
    QTest::qWait(SignatureEditViewController::deviceWriteDelayMilliseconds / 2);
    // At half the delay the device still holds the copy from the first save.
    EXPECT_EQ(onDevice().at(0).entries[0].detailText, "Entry 0");
    EXPECT_TRUE(QTest::qWaitFor([&] { return onDevice().at(0).entries[0].detailText == "No load finished"; }));
}

TEST_F(SignatureEditViewControllerTest, LeavingAFieldEndsItsEditEvenWhenUnchanged)
{
    Signature signature = sampleSignature(1);
    // Unset on purpose: if the edit ends without typing, the field's value of 250 is filled in,
    // and that is how the test can tell.
    signature.entries[0].rowDividerWidth.reset();
    SignatureEditViewController* editor = openEditor(signature);
    // A widget gets keyboard focus only in the active window, so without this the wait for
    // hasFocus() would run out.
    QApplication::setActiveWindow(navigation_);
    FormTextField* width = entryField(0, "tfRowDividerWidth");
    width->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return width->hasFocus(); }));

    // Moving the focus to another field is what ends the edit of the width. No key is pressed.
    entryField(0, "tfText")->setFocus();

    EXPECT_EQ(editor->signature->entries[0].rowDividerWidth, 250);
}

// A save reloads the form while the user may still be typing, so rows have to be reused.
// Rebuilding them would lose the focus and the cursor.
TEST_F(SignatureEditViewControllerTest, AReloadKeepsEachRowsWidgetsAndTheFocusedField)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(50));
    QApplication::setActiveWindow(navigation_);
    SignatureEntryTableViewCell* row40 = entryRow(40);
    FormTextField* focused = entryField(40, "tfUrl");
    focused->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused->hasFocus(); }));
    focused->insert("jane@example.com");
    // Insert leaves the cursor at the end, position 16. Setting the text again would put it back
    // there, so a place in the middle shows whether the field was left alone.
    focused->setCursorPosition(4);

    editor->saveAndRefresh();

    // The same pointer as before: the row was updated, not replaced.
    EXPECT_EQ(entryRow(40), row40);
    EXPECT_TRUE(focused->hasFocus());
    EXPECT_EQ(focused->text(), "jane@example.com");
    EXPECT_EQ(focused->cursorPosition(), 4);
}

TEST_F(SignatureEditViewControllerTest, DeletingRowsInEditingModeStoresAndRedraws)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(2));
    auto* edit = find<QPushButton>("bEditTableViewRows");
    auto* deleteButton = find<QPushButton>("bDelete", entryRow(0));
    // isVisibleTo() asks whether the button would show if the editor did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(deleteButton->isVisibleTo(editor));

    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_TRUE(editor->tableView()->isEditing());
    EXPECT_EQ(edit->text(), "Done");
    ASSERT_TRUE(deleteButton->isVisibleTo(editor));
    QTest::mouseClick(deleteButton, Qt::LeftButton);

    ASSERT_EQ(editor->signature->entries.size(), 1u);
    EXPECT_EQ(editor->signature->entries[0].detailText, "Entry 1");
    EXPECT_EQ(storedSignatures().at(0).entries.size(), 1u);

    // The button is looked up again because the earlier one belonged to the row just deleted. Row
    // 0 is now the former second entry.
    QTest::mouseClick(find<QPushButton>("bDelete", entryRow(0)), Qt::LeftButton);
    EXPECT_TRUE(editor->signature->entries.empty());
    // With the last entry gone the form shows a label in place of rows, and the empty signature is
    // still drawn.
    EXPECT_TRUE(find<QWidget>("emptyEntriesLabel")->isVisibleTo(editor));
    settle();
    EXPECT_EQ(preview().html(), htmlOf(*editor->signature));

    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_FALSE(editor->tableView()->isEditing());
}

TEST_F(SignatureEditViewControllerTest, ReplacingAnEntryThatIsGoneChangesNothing)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    // Newly made and never added to the signature, so the editor finds no entry to replace. It
    // must not append it, store anything or start a load.
    SignatureEntry stranger = SignatureEntry::makeNew();
    stranger.detailText = "Nobody";
    const int loads = preview().loadCount();

    editor->replaceEntry(stranger);

    EXPECT_EQ(editor->signature->entries.size(), 1u);
    EXPECT_EQ(preview().loadCount(), loads);
    EXPECT_TRUE(storedSignatures().empty());
}

TEST_F(SignatureEditViewControllerTest, TipsShowTheTenLinesWithOneCancelButton)
{
    openEditor(sampleSignature(0));

    QTest::mouseClick(find<QPushButton>("bDetailsInfo"), Qt::LeftButton);

    const auto* alert = platform_.alerts().last();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->request.title, "Tips");
    EXPECT_EQ(alert->request.buttonTitles(), QStringList{"Cancel"});
    const QStringList lines = alert->request.message.split('\n');
    // The lines below are read by index, so a different number of them has to end the test here.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], "• You can choose which row you want your info on by selecting the row number on the far right.");
    EXPECT_TRUE(lines[2].startsWith(QString::fromUtf8("✔️https://")));
    EXPECT_EQ(lines[3], QString::fromUtf8("❌") + lines[2].mid(QString::fromUtf8("✔️https://").size()));
    EXPECT_EQ(lines[4], "• You can add a phone number: ");
    // The two accepted forms of a phone number: ten digits in a row, or the same ten grouped 3-3-4
    // with dashes.
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8("^✔️\\d{10}$")).match(lines[5]).hasMatch());
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8("^✔️\\d{3}-\\d{3}-\\d{4}$")).match(lines[6]).hasMatch());
    EXPECT_EQ(lines[7], "(add + for international)");
    EXPECT_EQ(lines[8], QString::fromUtf8("❌Anything but numbers and dashes."));
    EXPECT_EQ(lines[9], "• The \"Text\" field can be anything and won't effect where someone goes when they tap the detail.");
}

TEST_F(SignatureEditViewControllerTest, LeavingStoresWhatIsTypedInTheFocusedField)
{
    openEditor(sampleSignature(1));
    QApplication::setActiveWindow(navigation_);
    FormTextField* text = entryField(0, "tfText");
    text->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->hasFocus(); }));
    text->selectAll();
    // Neither Enter nor a change of focus follows, so the edit is still open when the editor is
    // left.
    QTest::keyClicks(text, "Typed, not confirmed");

    // Leaving has to end the open edit and write it before the check, or the text typed last would
    // be lost.
    leaveEditor();

    ASSERT_EQ(storedSignatures().size(), 1u);
    EXPECT_EQ(storedSignatures()[0].entries[0].detailText, "Typed, not confirmed");
}

TEST_F(SignatureEditViewControllerTest, OffersTheExportAndHelpCommandsOfTheMenus)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(0));
    for (MenuCommand command : {MenuCommand::ExportJson, MenuCommand::CopyHtml, MenuCommand::CopyFormatted,
                                MenuCommand::HelpSheet, MenuCommand::Tips})
        EXPECT_TRUE(navigation_->canPerform(command));
    // Commands that do not act on the open signature are refused by the editor.
    for (MenuCommand command : {MenuCommand::NewSignature, MenuCommand::ImportJson, MenuCommand::AccountInformation})
        EXPECT_FALSE(editor->canPerform(command));
}

}  // namespace
}  // namespace inkvane::testing
