// Installing from the editor: the identity is chosen from those found, the
// editor shows where the signature is installed, saving refreshes the
// installed copy, and Remove gives the identity its old signature back.
#include "tests/app/editor/EditorFixture.h"

#include "app/editor/InstalledLocationsView.h"
#include "mailclients/MozillaPrefsFile.h"
#include "render/HtmlGenerator.h"
#include "tests/app/AppTestSupport.h"
#include "tests/mailclients/MailClientHomes.h"

#include <QAction>

namespace inkvane::testing {
namespace {

// Gives each test a home directory with one Thunderbird profile holding two identities, and points
// HOME at it for the life of the fixture.
class MailClientInstallTest : public EditorTest {
protected:
    // Members are initialized in the order they are declared, so the old HOME is read before home_
    // is built and before the body replaces the variable.
    MailClientInstallTest()
        : previousHome_(qgetenv("HOME"))
    {
        qputenv("HOME", QByteArray::fromStdString(home_.path().string()));
        // The second identity has no name, which lets the chooser's labels be checked both with
        // and without one.
        profile_ = home_.addThunderbirdProfile(
            ".thunderbird", "default-release", "p.default-release", true,
            thunderbirdPrefs({{"id1", "ada@example.com", "Ada Lovelace"}, {"id2", "ada@work.example", ""}}));
    }
    ~MailClientInstallTest() override { qputenv("HOME", previousHome_); }

    std::string installedHtml() const
    {
        const std::filesystem::path userJs = profile_ / "user.js";
        if (!std::filesystem::exists(userJs))
            return {};
        return MozillaPrefsFile(FileText::read(userJs)).stringValue("mail.identity.id1.htmlSigText").value_or("");
    }
    InstalledLocationsView* installedIn() const { return find<InstalledLocationsView>("lInstalledIn"); }

    // Opens the export choices and picks one by its exact button title. Settling afterwards lets
    // the callers look at the next alert straight away.
    void chooseExport(const QString& choice)
    {
        editor_->findChild<QAction*>("actionCopyToClipboard")->trigger();
        ASSERT_TRUE(platform_.alerts().answer(choice));
        settle();
    }

    // Must stay declared before the other members, so that it holds the value from before the
    // fixture changes HOME.
    QByteArray previousHome_;
    InstantOverlay overlay_;
    MailClientHome home_;
    std::filesystem::path profile_;
};

TEST_F(MailClientInstallTest, InstallsForTheChosenIdentityAndFollowsEverySave)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    EXPECT_FALSE(installedIn()->isVisible());

    chooseExport("Install in Thunderbird…");
    const auto* choice = platform_.alerts().last();
    ASSERT_EQ(choice->request.title, "Install in Thunderbird");
    EXPECT_EQ(choice->request.kind, AlertKind::ActionSheet);
    // A label is the address followed by the name in parentheses, or the address alone when the
    // name is empty.
    EXPECT_EQ(choice->request.buttonTitles(), (QStringList{"ada@example.com (Ada Lovelace)", "ada@work.example", "Cancel"}));
    ASSERT_TRUE(platform_.alerts().answer("ada@example.com (Ada Lovelace)"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return platform_.alerts().last()->request.title == "Installed"; }));
    EXPECT_TRUE(platform_.alerts().last()->request.message.contains("Thunderbird (ada@example.com)"));
    // The installed text must equal the email-safe HTML of the editor's current signature exactly,
    // so a change in how the preference is escaped or read back shows up here.
    EXPECT_EQ(installedHtml(), HtmlGenerator::generateEmailSafeHtml(*editor->signature));
    EXPECT_TRUE(installedIn()->isVisible());
    EXPECT_TRUE(installedIn()->text().contains("Thunderbird (ada@example.com)"));

    // The two saves type different texts, so what the first one wrote can't satisfy the wait for
    // the second.
    typeInto(entryField(0, "tfText"), "Saved with Ctrl+S");
    editor->findChild<QAction*>("bSave")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return installedHtml().find("Saved with Ctrl+S") != std::string::npos; }));

    typeInto(entryField(0, "tfText"), "Saved on leaving");
    leaveEditor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return installedHtml().find("Saved on leaving") != std::string::npos; }));
}

TEST_F(MailClientInstallTest, RemoveGivesTheIdentityItsOldSignatureBack)
{
    openEditor(sampleSignature(1));
    chooseExport("Install in Thunderbird…");
    // This installs for id2, which installedHtml() doesn't read, so the wait is on the label
    // instead.
    ASSERT_TRUE(platform_.alerts().answer("ada@work.example"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return installedIn()->isVisible(); }));

    // Emitting the label's signal takes the place of a click on its link.
    emit installedIn()->linkActivated(QStringLiteral("0"));
    ASSERT_EQ(platform_.alerts().last()->request.title, "Remove the Signature?");
    ASSERT_TRUE(platform_.alerts().answer("Remove"));

    // The file itself has to be gone, not just the preference in it. There is no wait, so the
    // removal must be finished by the time the answer returns.
    EXPECT_FALSE(std::filesystem::exists(profile_ / "user.js"));
    EXPECT_FALSE(installedIn()->isVisible());
}

// A profile removed since the installation fails every save until it is
// forgotten; forgetting it is offered with the failure.
TEST_F(MailClientInstallTest, AnInstallationWhoseProfileIsGoneCanBeForgotten)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    chooseExport("Install in Thunderbird…");
    ASSERT_TRUE(platform_.alerts().answer("ada@example.com (Ada Lovelace)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return installedIn()->isVisible(); }));
    // Deleting the whole profile after a successful installation makes the next save fail while
    // the editor still lists the place.
    std::filesystem::remove_all(profile_);
    // Checking that the alert is open matters for the last expectation: the alert already answered
    // may still be the latest one, and only a new one should count.
    const auto notUpdated = [&] {
        return platform_.alerts().last() && platform_.alerts().last()->open
            && platform_.alerts().last()->request.title == "Installed Copy Not Updated";
    };

    editor->findChild<QAction*>("bSave")->trigger();
    ASSERT_TRUE(QTest::qWaitFor(notUpdated));
    EXPECT_TRUE(platform_.alerts().last()->request.message.contains("is no longer there"));
    EXPECT_EQ(platform_.alerts().last()->request.buttonTitles(), (QStringList{"OK", "Forget"}));
    ASSERT_TRUE(platform_.alerts().answer("Forget"));
    settle();
    EXPECT_FALSE(installedIn()->isVisible());

    editor->findChild<QAction*>("bSave")->trigger();
    // There is no condition to wait for when nothing should happen, so a fixed pause gives a
    // failing update time to raise its alert.
    QTest::qWait(200);
    EXPECT_FALSE(notUpdated()) << "a forgotten place is no longer tried";
}

TEST_F(MailClientInstallTest, AMailClientThatIsNotSetUpIsNamed)
{
    openEditor(sampleSignature(1));
    // The fixture sets up only a Thunderbird profile, so this choice leads to an alert naming the
    // client instead of a list of identities.
    chooseExport("Install in Evolution…");
    EXPECT_EQ(platform_.alerts().last()->request.title, "Evolution Not Found");
    EXPECT_TRUE(platform_.alerts().last()->request.message.contains("set up your mail account"));
}

}  // namespace
}  // namespace inkvane::testing
