/*
 * Drives the editor's header, which holds the settings of the signature as a whole: logo,
 * spacings, dividers and background. Tests open the editor on a sample without entries, change a
 * field or switch, and compare the control, the working copy and the stored signature. A typed
 * value first reaches only the preview, after a pause, and is stored when the edit ends, while a
 * switch stores and redraws at once. The last tests follow buttons out of the header to the colour
 * picker and to alerts.
 */
#include "tests/app/editor/EditorFixture.h"

#include "app/editor/SignatureHeaderTableViewCell.h"
#include "app/kit/ToggleSwitch.h"
#include "app/pickers/ColorPickerViewController.h"
#include "app/pickers/ImagePickerManager.h"

#include <QLabel>
#include <QPushButton>

namespace inkvane::testing {
namespace {

class SignatureHeaderTableViewCellTest : public EditorTest {
protected:
    // Searches inside the header cell only, so a field of the same name elsewhere in the editor
    // cannot be picked up by mistake.
    FormTextField* headerField(const QString& name) { return find<FormTextField>(name, editor_->tableView()->headerCell()); }
    const Signature& working() { return *editor_->signature; }
};

TEST_F(SignatureHeaderTableViewCellTest, ShowsTheRecordWithTheDefaultsOfAbsentFields)
{
    Signature signature = sampleSignature(0);
    signature.logoLink.reset();
    // 2.5 checks that the field shows a fraction, while the fields reset below have to show their
    // defaults: 250 for the width, 1.0 for the height and off for the switch. The expected values
    // not set here, such as the spacings of 5, come from the sample.
    signature.logoDividerWidth = 2.5f;
    signature.contentDividerWidth.reset();
    signature.contentDividerHeight.reset();
    signature.shouldshowContentDivider.reset();
    signature.logoSize = 80;
    openEditor(signature);

    EXPECT_EQ(headerField("tfLogo")->text(), "https://example.com/logo.png");
    EXPECT_EQ(headerField("tfLogoLink")->text(), "");
    EXPECT_EQ(headerField("tfLogoSize")->text(), "80");
    EXPECT_EQ(headerField("tfSpacingFromLogoToContent")->text(), "5");
    EXPECT_EQ(headerField("tfContentSpacing")->text(), "5");
    EXPECT_EQ(headerField("tfLogoDividerWidth")->text(), "2.5");
    EXPECT_EQ(headerField("tfContentDividerWidth")->text(), "250");
    EXPECT_EQ(headerField("tfContentDividerHeight")->text(), "1.0");
    EXPECT_TRUE(find<ToggleSwitch>("switchShowLogoDivider")->isOn());
    EXPECT_FALSE(find<ToggleSwitch>("switchContentDividerEnabled")->isOn());
}

// One row of the table below. stored turns the record's value into text, so that whole numbers,
// fractions and addresses fit one table. It is kept apart from shownAfter because std::to_string
// writes six decimals: a width of 2.5 reads "2.500000" in the record and "2.5" in the field.
struct FieldCase {
    const char* field;
    const char* typed;
    std::function<std::string(const Signature&)> stored;
    const char* expected;
    const char* shownAfter;
};

std::string number(std::int64_t value) { return std::to_string(value); }

// Number fields refuse what is not part of a number in their range (signs,
// letters, digits beyond the largest value: typing only those leaves the
// field as it was), bring what is typed into the range, and fall back to
// their default when left empty.
TEST_F(SignatureHeaderTableViewCellTest, EachFieldStoresItsValueWithinItsRangeOrItsFallback)
{
    // The rows run in order in one editor and build on each other: "abc" leaves 2.5 only because
    // the row before stored it, and "x" leaves 0.5 likewise. In "1.5" the point is refused, which
    // gives 15, and "1e999" loses its letter and its surplus digits, which gives 19. An emptied
    // content divider width stores 1, although an absent one is shown as 250. The brackets tell an
    // empty address, "[]", from an absent one, "[absent]".
    const FieldCase cases[] = {
        {"tfLogoSize", "120", [](const Signature& s) { return number(s.logoSize); }, "120", "120"},
        {"tfLogoSize", "", [](const Signature& s) { return number(s.logoSize); }, "15", "15"},
        {"tfLogoSize", "80px", [](const Signature& s) { return number(s.logoSize); }, "80", "80"},
        {"tfLogoSize", "99999999999", [](const Signature& s) { return number(s.logoSize); }, "1000", "1000"},
        {"tfLogoSize", "0", [](const Signature& s) { return number(s.logoSize); }, "1", "1"},
        {"tfSpacingFromLogoToContent", "-4", [](const Signature& s) { return number(s.logoSpacingFromContent); }, "4", "4"},
        {"tfSpacingFromLogoToContent", "500", [](const Signature& s) { return number(s.logoSpacingFromContent); }, "200", "200"},
        {"tfContentSpacing", "1.5", [](const Signature& s) { return number(s.contentPadding); }, "15", "15"},
        {"tfLogoDividerWidth", "2.5", [](const Signature& s) { return std::to_string(*s.logoDividerWidth); }, "2.500000", "2.5"},
        {"tfLogoDividerWidth", "abc", [](const Signature& s) { return std::to_string(*s.logoDividerWidth); }, "2.500000", "2.5"},
        {"tfLogoDividerWidth", "1e999", [](const Signature& s) { return std::to_string(*s.logoDividerWidth); }, "19.000000", "19.0"},
        {"tfLogoDividerWidth", "35", [](const Signature& s) { return std::to_string(*s.logoDividerWidth); }, "20.000000", "20.0"},
        {"tfContentDividerWidth", "", [](const Signature& s) { return number(*s.contentDividerWidth); }, "1", "1"},
        {"tfContentDividerWidth", "300", [](const Signature& s) { return number(*s.contentDividerWidth); }, "300", "300"},
        {"tfContentDividerHeight", "0.5", [](const Signature& s) { return std::to_string(*s.contentDividerHeight); }, "0.500000", "0.5"},
        {"tfContentDividerHeight", "x", [](const Signature& s) { return std::to_string(*s.contentDividerHeight); }, "0.500000", "0.5"},
        {"tfContentDividerHeight", "", [](const Signature& s) { return std::to_string(*s.contentDividerHeight); }, "1.000000", "1.0"},
        {"tfLogoLink", "", [](const Signature& s) { return "[" + s.logoLink.value_or("absent") + "]"; }, "[]", ""},
        {"tfLogoLink", "example.com", [](const Signature& s) { return *s.logoLink; }, "example.com", "example.com"},
        {"tfLogo", "", [](const Signature& s) { return "[" + s.logoUrl.value_or("absent") + "]"; }, "[]", ""},
    };
    openEditor(sampleSignature(0));
    for (const FieldCase& c : cases) {
        typeInto(headerField(c.field), QString::fromUtf8(c.typed));
        EXPECT_EQ(c.stored(working()), c.expected) << c.field << " <- " << c.typed;
        EXPECT_EQ(headerField(c.field)->text(), c.shownAfter) << c.field << " <- " << c.typed;
    }
    // Comparing the whole records as JSON also catches a change to a field that the table does not
    // read.
    EXPECT_EQ(jsonOf(storedSignatures().at(0)), jsonOf(working()));
}

// While the user types, the preview shows the text after each pause; the
// working copy and the device keep the record until the edit ends.
TEST_F(SignatureHeaderTableViewCellTest, ThePreviewFollowsTypingBeforeTheEditEnds)
{
    openEditor(sampleSignature(0));
    FormTextField* size = headerField("tfLogoSize");
    size->setFocus();
    const int loads = preview().loadCount();
    const std::int64_t before = working().logoSize;
    // Makes sure the page does not hold these digits already, as finding them later would then
    // prove nothing.
    ASSERT_FALSE(preview().html().contains("123"));

    // The keys have to replace the old size; without the selection they would be added to its
    // digits.
    size->selectAll();
    QTest::keyClicks(size, "123");
    // Asks for at least one more load and not for exactly one, since a slow run may pause between
    // the keys and draw more than once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview().loadCount() > loads; }, 2000));

    EXPECT_TRUE(preview().html().contains("123")) << "the logo is drawn 123 wide";
    EXPECT_EQ(working().logoSize, before) << "nothing is stored while typing";
    // Not only is nothing written yet, no write is waiting to happen either.
    EXPECT_FALSE(editor_->hasPendingDeviceWrite());
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_EQ(working().logoSize, 123);
    EXPECT_EQ(storedSignatures().at(0).logoSize, 123);
}

// A logo address that could not be fetched (offline, say) is fetched again
// when the address is entered again.
TEST_F(SignatureHeaderTableViewCellTest, ALogoThatFailedToLoadIsFetchedAgainWhenItsAddressIsEnteredAgain)
{
    // The path is fixed now but the file is written only further down, so the first fetch of this
    // address has to fail.
    const std::filesystem::path logo = directory_ / "logo.png";
    const QString address = QUrl::fromLocalFile(QString::fromStdString(logo.string())).toString();
    Signature signature = sampleSignature(0);
    signature.logoUrl = address.toStdString();
    openEditor(signature);
    auto* thumbnail = find<QLabel>("ivLogo");
    QTest::qWait(500);
    ASSERT_EQ(thumbnail->text(), "No image") << "the file is not there yet";

    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(QString::fromStdString(logo.string())));
    // Fills the header again with the same address. The earlier failure is remembered, so this
    // must not start another fetch, or every refresh would repeat a hopeless one.
    editor_->tableView()->reloadData();
    // There is no event to wait for when nothing should happen, so the test allows a fixed time in
    // which a wrong fetch would show.
    QTest::qWait(200);
    EXPECT_TRUE(thumbnail->pixmap().isNull()) << "a refresh alone does not fetch again";

    // The text is the same as before. Ending the edit is what asks for the new attempt, not a
    // change of the address.
    typeInto(headerField("tfLogo"), address);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !thumbnail->pixmap().isNull(); }, 5000));
}

TEST_F(SignatureHeaderTableViewCellTest, EndingAnUnchangedDefaultStoresTheDefault)
{
    Signature signature = sampleSignature(0);
    signature.contentDividerWidth.reset();
    openEditor(signature);

    // Nothing is typed: the field shows 250 for the absent width, and ending the edit reads that
    // text back, so the default becomes a stored value.
    QTest::keyClick(headerField("tfContentDividerWidth"), Qt::Key_Return);

    EXPECT_EQ(working().contentDividerWidth, 250);
}

TEST_F(SignatureHeaderTableViewCellTest, SwitchesStoreTheirStateAndRedraw)
{
    openEditor(sampleSignature(0));
    // Taken after opening, so that the difference below counts the redraws of the two switches
    // alone.
    const int loads = preview().loadCount();

    // The sample starts with the logo divider on and the content divider not on, so one click each
    // moves them in opposite directions.
    QTest::mouseClick(find<ToggleSwitch>("switchShowLogoDivider"), Qt::LeftButton);
    EXPECT_FALSE(working().shouldShowLogoDivider);
    QTest::mouseClick(find<ToggleSwitch>("switchContentDividerEnabled"), Qt::LeftButton);
    EXPECT_EQ(working().shouldshowContentDivider, true);

    // One redraw for each click, checked without waiting: a switch does not go through the pause
    // that typing does.
    EXPECT_EQ(preview().loadCount(), loads + 2);
    EXPECT_EQ(storedSignatures().at(0).shouldshowContentDivider, true);
}

TEST_F(SignatureHeaderTableViewCellTest, ColourButtonsOpenThePickerForTheirTarget)
{
    const std::pair<const char*, ChangingColorFor> buttons[] = {
        {"bBackgroundColor", ChangingColorFor::background},
        {"bLogoDividerColor", ChangingColorFor::logoDividerColor},
        {"bContentDividerColor", ChangingColorFor::contentDividerColor},
    };
    SignatureEditViewController* editor = openEditor(sampleSignature(0));
    for (const auto& [name, target] : buttons) {
        QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton);
        auto* picker = qobject_cast<ColorPickerViewController*>(editor->presentedViewController());
        ASSERT_NE(picker, nullptr) << name;
        EXPECT_EQ(editor->changingColor, target) << name;
        // These colours belong to the signature and not to an entry, so the picker gets neither an
        // entry nor a colour to start from. changingColor alone carries the target.
        EXPECT_FALSE(picker->entry);
        EXPECT_FALSE(picker->currentItemColor);
        // Closes the picker and lets that finish, so the next round cannot find the old one still
        // presented.
        editor->dismiss(false);
        settle();
    }
}

TEST_F(SignatureHeaderTableViewCellTest, LogoInfoExplainsPublicAddressesAndNamesTheSupportAddress)
{
    openEditor(sampleSignature(0));

    QTest::mouseClick(find<QPushButton>("bLogoUrlInfo"), Qt::LeftButton);

    const auto* alert = platform_.alerts().last();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->request.title, "Logo Info");
    EXPECT_EQ(alert->request.buttonTitles(), QStringList{"OK"});
    // Only the start and the end of the message are fixed here, so the explanation between them
    // may be reworded freely.
    EXPECT_TRUE(alert->request.message.startsWith("HTML E-mails require public facing image urls"));
    EXPECT_TRUE(alert->request.message.endsWith(
        "\n\nStill have questions? Don't hesitate to send me an e-mail\n\nsupport@inkvane.app"));
    EXPECT_EQ(alert->presenter, editor_.data());
}

TEST_F(SignatureHeaderTableViewCellTest, UploadOffersTheImageSources)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(0));

    QTest::mouseClick(find<QPushButton>("bAddLogo"), Qt::LeftButton);

    const auto* alert = platform_.alerts().last();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->request.title, "Choose Image");
    EXPECT_EQ(alert->request.buttonTitles(), (QStringList{"My Previous Uploads", "Camera", "Gallery", "Cancel"}));
    // The picker manager is shared, so each opener has to set it up for itself. The ratio of 10 to
    // 10 is a proportion, not a size: it asks for a square crop.
    EXPECT_EQ(ImagePickerManager::shared().viewController, editor);
    EXPECT_EQ(ImagePickerManager::shared().aspectRatio, QSizeF(10, 10));
}

}  // namespace
}  // namespace inkvane::testing
