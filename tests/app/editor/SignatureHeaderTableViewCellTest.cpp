#include "tests/app/editor/EditorFixture.h"

#include "app/editor/SignatureHeaderTableViewCell.h"
#include "app/kit/ToggleSwitch.h"
#include "app/pickers/ColorPickerViewController.h"
#include "app/pickers/ImagePickerManager.h"

#include <QPushButton>

namespace inkvane::testing {
namespace {

class SignatureHeaderTableViewCellTest : public EditorTest {
protected:
    FormTextField* headerField(const QString& name) { return find<FormTextField>(name, editor_->tableView()->headerCell()); }
    const Signature& working() { return *editor_->signature; }
};

TEST_F(SignatureHeaderTableViewCellTest, ShowsTheRecordWithTheDefaultsOfAbsentFields)
{
    Signature signature = sampleSignature(0);
    signature.logoLink.reset();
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

struct FieldCase {
    const char* field;
    const char* typed;
    std::function<std::string(const Signature&)> stored;
    const char* expected;
    const char* shownAfter;
};

std::string number(std::int64_t value) { return std::to_string(value); }

TEST_F(SignatureHeaderTableViewCellTest, EachFieldStoresItsValueOrItsFallback)
{
    const FieldCase cases[] = {
        {"tfLogoSize", "120", [](const Signature& s) { return number(s.logoSize); }, "120", "120"},
        {"tfLogoSize", "", [](const Signature& s) { return number(s.logoSize); }, "15", "15"},
        {"tfLogoSize", "80px", [](const Signature& s) { return number(s.logoSize); }, "15", "15"},
        {"tfSpacingFromLogoToContent", "-4", [](const Signature& s) { return number(s.logoSpacingFromContent); }, "-4", "-4"},
        {"tfContentSpacing", "1.5", [](const Signature& s) { return number(s.contentPadding); }, "15", "15"},
        {"tfLogoDividerWidth", "2.5", [](const Signature& s) { return std::to_string(*s.logoDividerWidth); }, "2.500000", "2.5"},
        {"tfLogoDividerWidth", "abc", [](const Signature& s) { return std::to_string(*s.logoDividerWidth); }, "1.000000", "1.0"},
        {"tfLogoDividerWidth", "1e999", [](const Signature& s) { return std::to_string(*s.logoDividerWidth); }, "1.000000", "1.0"},
        {"tfContentDividerWidth", "", [](const Signature& s) { return number(*s.contentDividerWidth); }, "1", "1"},
        {"tfContentDividerWidth", "300", [](const Signature& s) { return number(*s.contentDividerWidth); }, "300", "300"},
        {"tfContentDividerHeight", "0.5", [](const Signature& s) { return std::to_string(*s.contentDividerHeight); }, "0.500000", "0.5"},
        {"tfContentDividerHeight", "x", [](const Signature& s) { return std::to_string(*s.contentDividerHeight); }, "1.000000", "1.0"},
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
    EXPECT_EQ(jsonOf(storedSignatures().at(0)), jsonOf(working()));
}

TEST_F(SignatureHeaderTableViewCellTest, EndingAnUnchangedDefaultStoresTheDefault)
{
    Signature signature = sampleSignature(0);
    signature.contentDividerWidth.reset();
    openEditor(signature);

    QTest::keyClick(headerField("tfContentDividerWidth"), Qt::Key_Return);

    EXPECT_EQ(working().contentDividerWidth, 250);
}

TEST_F(SignatureHeaderTableViewCellTest, SwitchesStoreTheirStateAndRedraw)
{
    openEditor(sampleSignature(0));
    const int loads = preview().loadCount();

    QTest::mouseClick(find<ToggleSwitch>("switchShowLogoDivider"), Qt::LeftButton);
    EXPECT_FALSE(working().shouldShowLogoDivider);
    QTest::mouseClick(find<ToggleSwitch>("switchContentDividerEnabled"), Qt::LeftButton);
    EXPECT_EQ(working().shouldshowContentDivider, true);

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
        EXPECT_FALSE(picker->entry);
        EXPECT_FALSE(picker->currentItemColor);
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
    EXPECT_EQ(ImagePickerManager::shared().viewController, editor);
    EXPECT_EQ(ImagePickerManager::shared().aspectRatio, QSizeF(10, 10));
}

}  // namespace
}  // namespace inkvane::testing
