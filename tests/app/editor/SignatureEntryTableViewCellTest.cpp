/*
 * Drives one entry's row in the signature editor through its named controls. Each test prepares a
 * sample signature, opens the editor on it, acts on the row and then compares what the row shows
 * with the editor's working copy, and in several tests with what the device has stored. Typed text
 * reaches the working copy when an edit ends, so a record is read only after typeInto or a Return
 * key. Menu, switch, colour and icon choices are checked right after they are made.
 */
#include "tests/app/editor/EditorFixture.h"

#include "app/kit/ImageAssets.h"
#include "app/kit/ToggleSwitch.h"
#include "app/pickers/ColorPickerViewController.h"
#include "app/pickers/IconHelperViewController.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <fstream>

namespace inkvane::testing {
namespace {

class SignatureEntryTableViewCellTest : public EditorTest {
protected:
    // Looks the entry up in the working copy at each call, so a check made after an edit sees the
    // present value. The editor has to be open.
    const SignatureEntry& entry(int row = 0) { return editor_->signature->entries.at(row); }
    QLabel* icon(int row = 0) { return find<QLabel>("ivIcon", entryRow(row)); }
    // Keeps only the checkable actions, so indexes count the bands alone in menu order: 0 above, 1
    // next to and 2 below the logo. The menu is read anew at each call, so asking again after a
    // choice gives the state of that moment.
    QList<QAction*> bands(int row = 0)
    {
        QList<QAction*> actions;
        for (QAction* action : find<QPushButton>("bItemPosition", entryRow(row))->menu()->actions()) {
            if (action->isCheckable())
                actions << action;
        }
        return actions;
    }
};

TEST_F(SignatureEntryTableViewCellTest, ShowsTheEntryWithTheDefaultsOfAbsentFields)
{
    Signature signature = sampleSignature(1);
    SignatureEntry& shown = signature.entries[0];
    // An absent field differs from a zero or empty one: the row has to fill in 0 for the vertical
    // spacing, 1.0 for the divider height, 250 for its width and an empty text for the icon
    // address.
    shown.verticalSpacing.reset();
    shown.rowDividerHeight.reset();
    shown.rowDividerWidth.reset();
    shown.iconUrl.reset();
    shown.url = "https://example.com";
    shown.padding = 7;
    shown.row = 2;
    shown.column = 3;
    shown.iconSize = 20;
    openEditor(signature);

    const std::pair<const char*, const char*> expected[] = {
        {"tfText", "Entry 0"}, {"tfUrl", "https://example.com"}, {"tfPadding", "7"}, {"tfVPadding", "0"},
        {"tfRow", "2"},        {"tfColumn", "3"},               {"tfCustomIconURL", ""}, {"tfCustomIconSize", "20"},
        {"tfRowDividerHeight", "1.0"}, {"tfRowDividerWidth", "250"},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(entryField(0, name)->text(), text) << name;
    EXPECT_FALSE(find<ToggleSwitch>("switchRowDividerEnabled", entryRow(0))->isOn());
    EXPECT_FALSE(icon()->pixmap().isNull()) << "the placeholder image";
}

TEST_F(SignatureEntryTableViewCellTest, EndingAnEditReadsEveryFieldWithItsFallback)
{
    Signature signature = sampleSignature(1);
    signature.entries[0].verticalSpacing.reset();
    signature.entries[0].rowDividerHeight.reset();
    signature.entries[0].rowDividerWidth.reset();
    signature.entries[0].iconUrl.reset();
    openEditor(signature);

    // setText puts text in without key presses, so it gets past the refusal of keys and tests the
    // reading itself. A whole number must be readable as a whole: "12abc" and "2.5" give 0, while
    // "-2" and "+4" give -2 and 4. For the divider, "abc" gives the height 1.0 and an empty text
    // the width 250.
    entryField(0, "tfPadding")->setText("12abc");
    entryField(0, "tfRow")->setText("-2");
    entryField(0, "tfColumn")->setText("+4");
    entryField(0, "tfCustomIconSize")->setText("2.5");
    entryField(0, "tfRowDividerHeight")->setText("abc");
    entryField(0, "tfRowDividerWidth")->setText("");
    // Only this field's edit ends, yet the checks below cover the others too: one edit end reads
    // the whole row.
    typeInto(entryField(0, "tfText"), "Call me");

    EXPECT_EQ(entry().detailText, "Call me");
    EXPECT_EQ(entry().url, "");
    EXPECT_EQ(entry().iconUrl, "") << "present and empty, not absent";
    EXPECT_EQ(entry().padding, 0);
    EXPECT_EQ(entry().row, -2);
    EXPECT_EQ(entry().column, 4);
    EXPECT_EQ(entry().iconSize, 0);
    EXPECT_EQ(entry().verticalSpacing, 0);
    EXPECT_EQ(entry().rowDividerHeight, 1.0);
    EXPECT_EQ(entry().rowDividerWidth, 250);
    // The row is written back from the record, so the unreadable "12abc" is replaced by the 0 that
    // was stored for it.
    EXPECT_EQ(entryField(0, "tfPadding")->text(), "0");

    typeInto(entryField(0, "tfRowDividerHeight"), "0.5");
    EXPECT_EQ(entry().rowDividerHeight, 0.5);
}

TEST_F(SignatureEntryTableViewCellTest, NumberFieldsTakeOnlyNumbersOfTheirRange)
{
    // One field, the keys typed into it and the text it shows once the edit has ended.
    struct Case {
        const char* field;
        const char* typed;
        const char* shown;
    };
    // Two rules work together. Keys that cannot belong to the number are refused: "-5" leaves 5,
    // "20px" leaves 20, and the column takes only the first two digits of "1234". What was
    // accepted is then brought into the range, so 500 becomes 200 and "99.999" becomes 20.0.
    const Case cases[] = {
        {"tfRow", "-5", "5"},
        {"tfColumn", "1234", "12"},
        {"tfPadding", "20px", "20"},
        {"tfCustomIconSize", "500", "200"},
        {"tfRowDividerHeight", "99.999", "20.0"},
        {"tfRowDividerWidth", "99999999999", "2000"},
    };
    openEditor(sampleSignature(1));
    for (const Case& c : cases) {
        typeInto(entryField(0, c.field), c.typed);
        EXPECT_EQ(entryField(0, c.field)->text(), c.shown) << c.field << " <- " << c.typed;
    }
    // Read after the loop, since each edit end reads the whole row: a later edit must not have
    // disturbed a value stored by an earlier one.
    EXPECT_EQ(entry().row, 5);
    EXPECT_EQ(entry().column, 12);
    EXPECT_EQ(entry().padding, 20);
    EXPECT_EQ(entry().iconSize, 200);
    EXPECT_EQ(entry().rowDividerHeight, 20.0);
    EXPECT_EQ(entry().rowDividerWidth, 2000);
}

TEST_F(SignatureEntryTableViewCellTest, ThePreviewFollowsTypingAndTheEditEndStoresIt)
{
    openEditor(sampleSignature(1));
    FormTextField* text = entryField(0, "tfText");
    text->setFocus();
    // Counted after the editor has opened and the field has the focus, so that only loads caused
    // by the typing make a difference.
    const int loads = preview().loadCount();

    QTest::keyClicks(text, " and more");
    EXPECT_EQ(preview().loadCount(), loads) << "nothing before the pause";
    // Nine keys were pressed and the count had not moved after the last of them, so the single
    // load awaited here stands for all of them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview().loadCount() == loads + 1; }, 2000));

    EXPECT_TRUE(preview().html().contains("Entry 0 and more"));
    EXPECT_EQ(entry().detailText, "Entry 0") << "the working copy changes when the edit ends";
    EXPECT_TRUE(AppSettings::localSignatures().loadLocalSignatures().empty()) << "nothing stored yet";
    // Return ends the edit, which updates the working copy and the device without a further step.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(entry().detailText, "Entry 0 and more");
    EXPECT_EQ(storedSignatures().at(0).entries[0].detailText, "Entry 0 and more");
}

TEST_F(SignatureEntryTableViewCellTest, PositionMenuShowsAndSetsTheBand)
{
    Signature signature = sampleSignature(1);
    // Both flags are set on purpose: the two can contradict each other in a record, and the row
    // still has to settle on one band.
    signature.entries[0].isTopEntry = true;
    signature.entries[0].isBottomEntry = true;
    openEditor(signature);
    auto* position = find<QPushButton>("bItemPosition", entryRow(0));

    EXPECT_EQ(position->menu()->title(), "Choose Entry Position");
    EXPECT_EQ(position->text(), "Above Logo");
    QList<QAction*> actions = bands();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "Above Logo");
    EXPECT_EQ(actions[1]->text(), "Next to Logo");
    EXPECT_EQ(actions[2]->text(), "Below Logo");
    EXPECT_TRUE(actions[0]->isChecked()) << "an entry flagged for both bands shows above the logo";
    EXPECT_FALSE(actions[1]->isChecked());
    EXPECT_FALSE(actions[2]->isChecked()) << "one band is marked, as a radio choice";
    EXPECT_GE(position->menu()->sizeHint().width(),
              position->menu()->fontMetrics().horizontalAdvance("Choose Entry Position"))
        << "the title is not clipped";

    // "Next to Logo" has no flag of its own. It is stored as both flags false, so choosing it has
    // to clear the two set above.
    actions[1]->trigger();
    EXPECT_EQ(entry().isTopEntry, false);
    EXPECT_FALSE(entry().isBottomEntry);
    EXPECT_EQ(position->text(), "Next to Logo");

    bands()[2]->trigger();
    EXPECT_EQ(entry().isTopEntry, false);
    EXPECT_TRUE(entry().isBottomEntry);
    EXPECT_EQ(position->text(), "Below Logo");
    EXPECT_TRUE(bands()[2]->isChecked());
    EXPECT_FALSE(bands()[1]->isChecked());
    EXPECT_TRUE(storedSignatures().at(0).entries[0].isBottomEntry);
}

TEST_F(SignatureEntryTableViewCellTest, RowDividerSwitchStoresItsState)
{
    openEditor(sampleSignature(1));
    // A single click has to end in the on state, so the test relies on the sample entry starting
    // with its divider off.
    QTest::mouseClick(find<ToggleSwitch>("switchRowDividerEnabled", entryRow(0)), Qt::LeftButton);
    EXPECT_EQ(entry().rowDividerEnabled, true);
    EXPECT_EQ(storedSignatures().at(0).entries[0].rowDividerEnabled, true);
}

TEST_F(SignatureEntryTableViewCellTest, ColourButtonsOpenThePickerFromTheTextColour)
{
    Signature signature = sampleSignature(1);
    signature.entries[0].textColor = "#336699";
    SignatureEditViewController* editor = openEditor(signature);
    // Both buttons open the picker with the entry's text colour, the divider's button included.
    // Only changingColor tells the editor which of the two a chosen colour is for.
    const std::pair<const char*, ChangingColorFor> buttons[] = {
        {"bChangeTextColor", ChangingColorFor::entry},
        {"bRowDividerColor", ChangingColorFor::rowDividerColor},
    };
    for (const auto& [name, target] : buttons) {
        QTest::mouseClick(find<QPushButton>(name, entryRow(0)), Qt::LeftButton);
        auto* picker = qobject_cast<ColorPickerViewController*>(editor->presentedViewController());
        ASSERT_NE(picker, nullptr) << name;
        EXPECT_EQ(editor->changingColor, target);
        ASSERT_TRUE(picker->entry);
        EXPECT_EQ(picker->entry->id, entry().id);
        EXPECT_EQ(picker->currentItemColor, QColor("#336699"));
        // The picker has to be gone before the next button is clicked, or presentedViewController
        // could still return this one.
        editor->dismiss(false);
        settle();
    }
}

TEST_F(SignatureEntryTableViewCellTest, IconComesFromTheCacheFileOrTheNetworkAndIsCached)
{
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    const std::filesystem::path source = directory_ / "icon.png";
    ASSERT_TRUE(red.save(QString::fromStdString(source.string())));
    // A file address stands in for a web address, so the successful fetch needs no network.
    const QString address = QUrl::fromLocalFile(QString::fromStdString(source.string())).toString();
    Signature signature = sampleSignature(2);
    signature.entries[0].iconUrl = address.toStdString();
    // Nothing is expected to listen on port 1 of this machine, so this fetch fails without leaving
    // it.
    signature.entries[1].iconUrl = "http://127.0.0.1:1/missing.png";
    openEditor(signature);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !icon(0)->pixmap().isNull(); }, 5000));
    const std::filesystem::path cached = ImageCache::shared().cacheFileURL(address);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(cached); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return icon(1)->pixmap().isNull(); }, 5000)) << "a failed fetch shows no image";

    // With the source deleted, the address has nothing left to deliver, so an image shown after
    // entering it again has to come from a copy kept earlier. The field is emptied in between so
    // that the address really changes.
    std::filesystem::remove(source);
    typeInto(entryField(0, "tfCustomIconURL"), "");
    typeInto(entryField(0, "tfCustomIconURL"), address);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !icon(0)->pixmap().isNull(); }, 5000)) << "read back from the cache";
}

TEST_F(SignatureEntryTableViewCellTest, IconLibraryChoiceSetsOrClearsTheIcon)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    QTest::mouseClick(find<QPushButton>("bChangeImage", entryRow(0)), Qt::LeftButton);
    auto* library = qobject_cast<IconHelperViewController*>(editor->presentedViewController());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->delegate, entryRow(0));

    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // The row is the library's delegate, so calling it directly equals a choice made there. The
    // space in the file name has to be stored as %20 to give a valid address.
    entryRow(0)->didChooseImage(ImageDownload{blue, FirebaseImageInfo{"3.jpeg", QUrl("https://cdn.example.com/a b.jpeg")}, {}});
    EXPECT_EQ(entry().iconUrl, "https://cdn.example.com/a%20b.jpeg");
    EXPECT_FALSE(icon()->pixmap().isNull());

    // No image means the icon was cleared. The address then becomes absent, whereas emptying the
    // text field stores an empty one.
    entryRow(0)->didChooseImage(std::nullopt);
    EXPECT_FALSE(entry().iconUrl);
    EXPECT_EQ(storedSignatures().at(0).entries[0].iconUrl, std::nullopt);
}

}  // namespace
}  // namespace inkvane::testing
