/*
 * Exercises the small widgets and helpers that the screens are built from, mostly through real key
 * and mouse events. The style tests set flags and read back the computed look, without comparing
 * pixels. The input tests attach recording delegates, so the order and content of the reports can
 * be compared with what was typed or clicked. The later tests cover alerts, making screens by
 * group, finding the topmost screen, losing focus on a click, and the bundled images and version
 * texts.
 */
#include "app/kit/BundleVersions.h"
#include "app/kit/CheckableButton.h"
#include "app/kit/CheckableButtonDelegate.h"
#include "app/kit/ImageAssets.h"
#include "app/kit/NavigationViewController.h"
#include "app/kit/Palette.h"
#include "app/kit/ScreenFactory.h"
#include "app/kit/SimpleTextEntryDelegate.h"
#include "app/kit/StyledButton.h"
#include "app/kit/StyledSegmentedControl.h"
#include "app/kit/StyledTextField.h"
#include "app/kit/StyledView.h"
#include "app/kit/TextFieldTableViewCell.h"
#include "app/kit/TextFieldTableViewCellDelegate.h"
#include "platform/testing/TestPlatform.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace inkvane;

namespace {

// One row of the look table: the flags to set, then the look they must give. When platformLook is
// true the test returns before it reads the colours and width, so such a row leaves them empty.
struct ButtonCase {
    const char* name;
    bool filled, plain, black, secondary, primary, bordered;
    bool platformLook;
    QColor background;  // invalid: none
    QColor title;
    QColor border;
    qreal borderWidth;
};

class StyledButtonLookTest : public ::testing::TestWithParam<ButtonCase> {};

}  // namespace

TEST_P(StyledButtonLookTest, FlagsGiveTheLook)
{
    const ButtonCase& c = GetParam();
    StyledButton button("Save");
    button.resize(120, 40);
    // Every flag is set in each case, so no row depends on the defaults of a new button.
    button.setFilled(c.filled);
    button.setPlain(c.plain);
    button.setBlack(c.black);
    button.setSecondaryColor(c.secondary);
    button.setPrimaryColor(c.primary);
    button.setBordered(c.bordered);
    const StyledButton::Look look = button.look();
    EXPECT_EQ(look.platformLook, c.platformLook);
    if (c.platformLook)
        return;
    // An invalid colour in the row means that the look must hold no background at all, which
    // differs from a transparent one.
    EXPECT_EQ(look.background.has_value(), c.background.isValid());
    if (c.background.isValid()) {
        EXPECT_EQ(*look.background, c.background);
    }
    EXPECT_EQ(look.titleColor, c.title);
    EXPECT_EQ(look.borderColor, c.border);
    EXPECT_DOUBLE_EQ(look.borderWidth, c.borderWidth);
    if (c.bordered) {
        // The radius of 20 is half of the 40 pixel height given in the resize above, so a bordered
        // button has fully rounded ends.
        EXPECT_DOUBLE_EQ(look.cornerRadius, 20.0);
    }
    EXPECT_DOUBLE_EQ(look.fontSize, 16.0);
}

// The rows fix which flag wins. Plain gives the platform look only when no colour flag is set, so
// plain with primary is still a navy button. Secondary beats both black and primary. Without
// filled there is no background and the colour moves to the title, while a border is drawn only
// when bordered is set, 0.5 wide and in the title's colour.
INSTANTIATE_TEST_SUITE_P(
    Flags, StyledButtonLookTest,
    ::testing::Values(
        ButtonCase{"initial", true, false, false, false, true, false, false, Palette::navy(), Qt::white, Qt::transparent, 0},
        ButtonCase{"plainButPrimary", true, true, false, false, true, false, false, Palette::navy(), Qt::white, Qt::transparent, 0},
        ButtonCase{"plainAlone", true, true, false, false, false, false, true, {}, {}, {}, 0},
        ButtonCase{"secondaryWinsOverBlack", true, false, true, true, true, false, false, Palette::accentBlue(), Qt::white, Qt::transparent, 0},
        ButtonCase{"outlineBlackBordered", false, false, true, false, false, true, false, {}, Qt::black, Qt::black, 0.5},
        ButtonCase{"outlineWithoutBorder", false, false, false, false, true, false, false, {}, Palette::navy(), Qt::transparent, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StyledViewTest, BorderColourFollowsTheFlagsEvenWithoutABorder)
{
    StyledView view;
    view.setPrimaryBorder(true);
    EXPECT_EQ(view.look().borderColor, Palette::navy());
    EXPECT_EQ(view.look().borderWidth, 0) << "a navy colour but no border shown";
    view.setIncludesBorder(true);
    view.setPrimaryBorder(false);
    // With the primary and the gray flag both off the colour is still the gray one, so gray is
    // what remains when no flag chooses.
    view.setGrayBorder(false);
    EXPECT_EQ(view.look().borderColor, Palette::borderGray());
    EXPECT_DOUBLE_EQ(view.look().borderWidth, 0.5);
    EXPECT_DOUBLE_EQ(view.look().cornerRadius, 16);
}

namespace {

struct RecordingTextDelegate : SimpleTextEntryDelegate {
    QStringList changes;
    QStringList endings;
    QString lastId;
    IndexPath lastIndex;
    // Keeps every text in order but only the latest id and index, which is enough because a test
    // changes one field at a time.
    void textDidChange(const QString& text, const QString& textId, const IndexPath& index) override
    {
        changes << text;
        lastId = textId;
        lastIndex = index;
    }
    void textDidEndEditing(const QString& text) override { endings << text; }
};

}  // namespace

TEST(StyledTextFieldTest, ReportsTheWholeTextOnEveryKeystrokeIncludingDeletions)
{
    QWidget window;
    auto* field = new StyledTextField(&window);
    auto* other = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(other);
    window.show();
    RecordingTextDelegate delegate;
    field->textDelegate = &delegate;
    field->textId = QStringLiteral("name");
    field->index = IndexPath{2, 1};
    field->setFocus();
    // Three letters and one Backspace make four reports. The last one carries the text that is
    // left, "An", and not the character that was removed.
    QTest::keyClicks(field, "Ann");
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(delegate.changes, (QStringList{"A", "An", "Ann", "An"}));
    EXPECT_EQ(delegate.lastId, "name");
    EXPECT_EQ(delegate.lastIndex, (IndexPath{2, 1}));
    QTest::keyClick(field, Qt::Key_Return);
    // Asking for value(0) gives an empty string when nothing was reported, so a missing end of
    // editing fails the comparison instead of reading past the list.
    EXPECT_EQ(delegate.endings.value(0), "An");
    EXPECT_EQ(field->textMargins().left(), 16);
    EXPECT_EQ(field->borderColor(), Palette::navy());
}

namespace {

struct RecordingQuantityDelegate : TextFieldTableViewCellDelegate {
    QList<int> quantities;
    void quantityDidChange(int quantity, const std::optional<IndexPath>&) override { quantities << quantity; }
};

}  // namespace

TEST(TextFieldTableViewCellTest, PassesEditsOnWithTheRowsPlaceAndStepsTheQuantityFromZeroUp)
{
    TextFieldTableViewCell cell;
    cell.show();
    cell.tfTextField->setFocus();
    // Typed before any delegate is set. The cell must accept the key without one, and the letter
    // stays in the field, so the next report reads "xy".
    QTest::keyClicks(cell.tfTextField, "x");
    RecordingTextDelegate owner;
    cell.textDelegate = &owner;
    cell.setIndex(IndexPath{0, 3});
    QTest::keyClicks(cell.tfTextField, "y");
    EXPECT_EQ(owner.changes, QStringList{"xy"}) << "without an owner the first edit went nowhere";
    EXPECT_EQ(owner.lastIndex, (IndexPath{0, 3}));
    QTest::keyClick(cell.tfTextField, Qt::Key_Return);
    EXPECT_TRUE(owner.endings.isEmpty()) << "the row keeps the end of editing to itself";

    EXPECT_FALSE(cell.svIncreaseDecreaseQuantity->isVisible());
    // The stepper starts hidden and is shown here by hand, so that the clicks below reach its
    // buttons.
    cell.svIncreaseDecreaseQuantity->show();
    RecordingQuantityDelegate counter;
    cell.delegate = &counter;
    // Starts from zero, so the decrement is held at 0 but still reported. The two increments then
    // give 1 and 2.
    QTest::mouseClick(cell.bDecrement, Qt::LeftButton);
    QTest::mouseClick(cell.bIncrement, Qt::LeftButton);
    QTest::mouseClick(cell.bIncrement, Qt::LeftButton);
    EXPECT_EQ(counter.quantities, (QList<int>{0, 1, 2}));
    cell.tfQuantity->setFocus();
    // Selecting everything first makes the typed digits replace the old quantity instead of
    // extending it. Of "-7a5" the minus and the letter are refused, which leaves 7 and 5, read as
    // 75.
    cell.tfQuantity->selectAll();
    QTest::keyClicks(cell.tfQuantity, "-7a5");
    EXPECT_EQ(cell.quantity(), 75) << "only digits are taken";
}

TEST(StyledTextFieldTest, PasswordToggleHidesThenShowsThenHidesTheText)
{
    StyledTextField field;
    field.resize(240, 44);
    field.setShowsHiddenPasswordToggle(true);
    field.show();
    QToolButton* toggle = field.bPasswordHidden();
    ASSERT_TRUE(toggle);
    // The toggle is a square as high as the field, set against its right edge: 240 minus 44 puts
    // it at x = 196.
    EXPECT_EQ(toggle->geometry(), QRect(240 - 44, 0, 44, 44));
    EXPECT_EQ(field.echoMode(), QLineEdit::Password);
    EXPECT_EQ(field.passwordToggleImageName(), "ic_eye_crossed_out_filled");
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(field.showPassword());
    EXPECT_EQ(field.echoMode(), QLineEdit::Normal);
    EXPECT_EQ(field.passwordToggleImageName(), "ic_eye_filled");
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(field.echoMode(), QLineEdit::Password);
    // Switching the option on again must reuse the existing button, or two would lie on top of
    // each other.
    field.setShowsHiddenPasswordToggle(true);
    EXPECT_EQ(field.findChildren<QToolButton*>().size(), 1) << "the toggle is made once";
}

namespace {
struct RecordingCheckDelegate : CheckableButtonDelegate {
    std::vector<bool> states;
    void checkableButtonDidToggle(CheckableButton*, bool selected) override { states.push_back(selected); }
};
}  // namespace

TEST(CheckableButtonTest, ClickFlipsAndTellsTheDelegateAndDisablingDims)
{
    CheckableButton box;
    RecordingCheckDelegate delegate;
    box.delegate = &delegate;
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton);
    QTest::mouseClick(&box, Qt::LeftButton);
    // The delegate gets the state after the flip, so two clicks on an unchecked box report true
    // and then false.
    EXPECT_EQ(delegate.states, (std::vector<bool>{true, false}));
    box.setUserInteractionEnabled(false);
    EXPECT_DOUBLE_EQ(box.opacity(), 0.55);
    // The disabled box must swallow this click, so the count stays at the two reports made before.
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(delegate.states.size(), 2u);
    box.setUserInteractionEnabled(true);
    EXPECT_DOUBLE_EQ(box.opacity(), 1.0);
}

TEST(StyledSegmentedControlTest, ClickingASegmentSelectsItAndReportsIt)
{
    StyledSegmentedControl control;
    control.appendSegment("Text");
    control.appendSegment("Link");
    // Inserting at the front moves the others up: Text goes from 0 to 1 and Link from 1 to 2. The
    // click on Link must therefore report 2, its present place and not the one it was appended at.
    control.insertSegment("Icon", 0);
    control.show();
    QSignalSpy changed(&control, &StyledSegmentedControl::valueChanged);
    QTest::mouseClick(control.findChild<QAbstractButton*>("segment_Link"), Qt::LeftButton);
    EXPECT_EQ(control.selectedSegmentIndex(), 2);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toInt(), 2);
    EXPECT_EQ(control.titleForSegment(0), "Icon");
}

TEST(AlertHelpersTest, PresentAlertPutsTheCancelTitleFirstAndCallsTheActionWithTrue)
{
    TestPlatform platform;
    ViewController screen;
    std::vector<bool> calls;
    // The callback stores into a local vector by reference, so the alert has to be answered while
    // this test is still running.
    screen.presentAlert("Tips", "Line one", QStringLiteral("Later"), "Go", [&calls](bool value) { calls.push_back(value); });
    ASSERT_TRUE(platform.alerts().last());
    EXPECT_EQ(platform.alerts().last()->request.buttonTitles(), (QStringList{"Later", "Go"}));
    EXPECT_TRUE(platform.alerts().answer("Go"));
    EXPECT_EQ(calls, std::vector<bool>{true});

    // Without a cancel title the alert has a single button, and "Cancel" here is the title of the
    // action. No callback is given either, so answering must work without one.
    screen.presentAlert("Tips", "text", std::nullopt, "Cancel");
    EXPECT_EQ(platform.alerts().last()->request.buttonTitles(), QStringList{"Cancel"});
    EXPECT_TRUE(platform.alerts().answer("Cancel"));
}

namespace {
// Q_OBJECT in a source file needs the moc include at the end of this file; without it the class
// does not link.
class PlainScreen : public ViewController {
    Q_OBJECT
};
}  // namespace

TEST(ScreenFactoryTest, MakesScreensByGroupAndClassNameAndFlagsFullScreen)
{
    // A screen has to be registered before it can be made, and the registration counts for one
    // group only. The same class asked for under Fonts therefore gives null.
    ScreenFactory::registerScreen<PlainScreen>(ScreenGroup::Utilities);
    EXPECT_EQ(ScreenFactory::className<PlainScreen>(), "PlainScreen");
    std::unique_ptr<PlainScreen> screen(instantiateScreen<PlainScreen>(ScreenGroup::Utilities, true));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->modalPresentationStyle, ViewController::ModalPresentationStyle::FullScreen);
    EXPECT_EQ(instantiateScreen<PlainScreen>(ScreenGroup::Fonts), nullptr) << "not in that group";
    EXPECT_EQ(screenGroupName(ScreenGroup::ColorPicker), "ColorPicker");
}

TEST(TopmostScreenTest, FollowsTheStackThenPresentedScreens)
{
    TestPlatform platform;
    auto* root = new PlainScreen;
    NavigationViewController navigation(root);
    navigation.show();
    // The search goes from the navigation to the top of its stack, and from there to whatever that
    // screen presents. Each step below adds one level and expects the answer to move with it.
    EXPECT_EQ(topmostScreen(&navigation), root);
    auto* pushed = new PlainScreen;
    navigation.pushViewController(pushed);
    EXPECT_EQ(topmostScreen(&navigation), pushed);
    auto* sheet = new PlainScreen;
    pushed->present(sheet);
    EXPECT_EQ(topmostScreen(&navigation), sheet);
    EXPECT_EQ(topmostScreen(nullptr), nullptr);
}

TEST(KeyboardDismissalTest, AClickOnTheScreenEndsEditing)
{
    PlainScreen screen;
    auto* field = new StyledTextField(&screen);
    field->setGeometry(10, 10, 200, 44);
    screen.resize(400, 300);
    screen.show();
    QApplication::setActiveWindow(&screen);
    field->setFocus();
    // Focus may arrive only after the window is active. Without this wait the last check could
    // pass simply because the field never had focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    // The field covers x from 10 to 209 and y from 10 to 53, so this point lies on the bare
    // screen.
    QTest::mouseClick(&screen, Qt::LeftButton, {}, QPoint(300, 250));
    EXPECT_FALSE(field->hasFocus());
}

TEST(ResourcesTest, ImageAssetsAndVersionTextsAreThere)
{
    for (const char* name : {"ic_placeholder", "ic_eye_filled", "ic_eye_crossed_out_filled", "app_icon", "square",
                             "checkmark.square.fill"}) {
        EXPECT_TRUE(ImageAssets::exists(name)) << name;
        // Rendering is checked as well as existence, since a file can be present and still give an
        // empty pixmap.
        EXPECT_FALSE(ImageAssets::icon(name).pixmap(QSize(32, 32)).isNull()) << name;
    }
    // A missing version becomes an empty string, which the pattern refuses, so absence and a wrong
    // form fail alike. The text must be three numbers with dots between them.
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(BundleVersions::releaseVersionNumber().value_or("")).hasMatch());
    EXPECT_TRUE(BundleVersions::buildVersionNumber().has_value());
}

#include "KitTest.moc"
