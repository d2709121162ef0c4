// Installing through the shared path the application and the CLI take:
// images recipients could not load are embedded, every installation is
// recorded, and a refresh rewrites every recorded copy.
#include "mailclients/MozillaPrefsFile.h"
#include "mailclients/SignatureInstallations.h"
#include "tests/cloud/Await.h"
#include "tests/mailclients/MailClientHomes.h"

#include <QImage>
#include <QUrl>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace inkvane {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::await;
using Reports = std::vector<SignatureInstallations::Report>;

// Each test gets a home folder with one Thunderbird profile, a registry file of its own and a
// signature with two images: a logo on a public address and an icon that exists only on this
// machine.
class SignatureInstallationsTest : public ::testing::Test {
protected:
    SignatureInstallationsTest()
        : previousHome_(qgetenv("HOME"))
    {
        // HOME points into the temporary folder while the test runs, so a lookup through it does
        // not reach the real user's mail programs. The old value was saved in the initializer
        // list, before this change.
        qputenv("HOME", QByteArray::fromStdString(home_.path().string()));
        ada_ = home_.addThunderbirdProfile(".thunderbird", "default", "a.default", true,
                                           testing::thunderbirdPrefs({{"id1", "ada@example.com", "Ada"}}));
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(QColor(200, 0, 0, 128));
        icon.save(QString::fromStdString((home_.path() / "icon.png").string()));
        signature_.id = "sig-1";
        signature_.logoUrl = "https://example.com/logo.png";
        signature_.logoSize = 80;
        SignatureEntry entry;
        entry.detailText = "Ada Lovelace";
        // A file: URL works on this computer alone, so this is the image that has to be embedded.
        entry.iconUrl = QUrl::fromLocalFile(QString::fromStdString((home_.path() / "icon.png").string())).toString().toStdString();
        entry.iconSize = 16;
        signature_.entries = {entry};
    }
    ~SignatureInstallationsTest() override { qputenv("HOME", previousHome_); }

    // The signature's id is left empty here. After install() the place is found under "sig-1", so
    // the id comes from the signature being installed.
    SignatureInstallation placeIn(const std::filesystem::path& profile) const
    {
        return SignatureInstallation{"", "thunderbird", profile, "id1", "ada@example.com"};
    }
    // The installation reports through a callback; await waits for it and hands over the arguments
    // as a tuple, of which the reports are the first.
    Reports install(const SignatureInstallation& place)
    {
        return std::get<0>(await<Reports>([&](auto done) { installations_.install(signature_, place, done); }));
    }
    Reports refresh()
    {
        return std::get<0>(await<Reports>([&](auto done) { installations_.refresh(signature_, done); }));
    }
    // A missing preference gives an empty string, so a later HasSubstr check fails with a readable
    // message.
    std::string installedHtml(const std::filesystem::path& profile) const
    {
        return MozillaPrefsFile(FileText::read(profile / "user.js")).stringValue("mail.identity.id1.htmlSigText").value_or("");
    }

    QByteArray previousHome_;
    testing::MailClientHome home_;
    std::filesystem::path ada_;
    // The registry file lies in the temporary home, so home_ must be declared earlier and no
    // record outlives the test.
    SignatureInstallations installations_{InstallationRegistry(home_.path() / "installed.json")};
    Signature signature_;
};

TEST_F(SignatureInstallationsTest, InstallsWithUnreachableImagesEmbeddedAndRecordsThePlace)
{
    const Reports reports = install(placeIn(ada_));

    ASSERT_EQ(reports.size(), 1U);
    EXPECT_FALSE(reports[0].error) << *reports[0].error;
    const std::string html = installedHtml(ada_);
    EXPECT_THAT(html, HasSubstr("<img src=\"https://example.com/logo.png\"")) << "a public image stays linked";
    EXPECT_THAT(html, HasSubstr("<img src=\"data:image/png;base64,"));
    // The data URL has to replace the local address completely, since a leftover file name would
    // mean nothing to a recipient.
    EXPECT_THAT(html, Not(HasSubstr("icon.png")));
    EXPECT_THAT(html, HasSubstr("<td class=\"signature-entry\" style=\"margin: 0; padding: 0; border-spacing: 0;"))
        << "mail programs get the form that keeps its look without the style sheet";
    // The name shown in mail programs is built from the entry's detail text.
    EXPECT_EQ(SignatureInstallations::displayName(signature_), "Inkvane: Ada Lovelace");
    const std::vector<SignatureInstallation> recorded = installations_.of("sig-1");
    ASSERT_EQ(recorded.size(), 1U);
    EXPECT_EQ(recorded[0].profileDirectory, ada_);
    EXPECT_EQ(SignatureInstallations::describe(recorded[0]), "Thunderbird (ada@example.com)");
}

TEST_F(SignatureInstallationsTest, RefreshRewritesEveryRecordedCopyAndReportsThoseThatAreGone)
{
    // The second profile has the same identity key and address, so the two places differ only by
    // their profile folder.
    const std::filesystem::path spare = home_.addThunderbirdProfile(
        ".thunderbird", "spare", "b.spare", false, testing::thunderbirdPrefs({{"id1", "ada@example.com", "Ada"}}));
    // The reports below come in this order of installation: index 0 is ada_, index 1 is spare.
    install(placeIn(ada_));
    install(placeIn(spare));
    // Removed behind the registry's back, so the record remains while its place does not.
    std::filesystem::remove_all(spare);

    signature_.entries[0].detailText = "Ada King";
    const Reports reports = refresh();

    // The failure of the second place does not keep the first from being rewritten, and each gets
    // its own report.
    ASSERT_EQ(reports.size(), 2U);
    EXPECT_FALSE(reports[0].error);
    EXPECT_THAT(installedHtml(ada_), HasSubstr(">Ada King</span>"));
    EXPECT_FALSE(reports[0].placeGone);
    ASSERT_TRUE(reports[1].error);
    EXPECT_THAT(*reports[1].error, HasSubstr("no longer there"));
    EXPECT_TRUE(reports[1].placeGone);

    // Two places were recorded and one is uninstalled. The vanished profile's record stays,
    // because a failed refresh does not drop it.
    installations_.uninstall(placeIn(ada_));
    EXPECT_EQ(installations_.of("sig-1").size(), 1U) << "only the removed place is forgotten";
}

// A place that is gone can only be forgotten; once it is, saving no longer
// reports it.
TEST_F(SignatureInstallationsTest, PlacesThatAreGoneAreForgottenWithoutAnError)
{
    const std::filesystem::path spare = home_.addThunderbirdProfile(
        ".thunderbird", "spare", "b.spare", false, testing::thunderbirdPrefs({{"id1", "ada@example.com", "Ada"}}));
    const std::filesystem::path other = home_.addThunderbirdProfile(
        ".thunderbird", "other", "c.other", false, testing::thunderbirdPrefs({{"id1", "ada@example.com", "Ada"}}));
    install(placeIn(ada_));
    install(placeIn(spare));
    install(placeIn(other));
    std::filesystem::remove_all(spare);
    // Here the profile folder survives, but its accounts now list only id9, so the recorded id1 is
    // gone in a different way than for `spare`.
    FileText::writeAtomically(other / "prefs.js", testing::thunderbirdPrefs({{"id9", "new@example.com", "New"}}));

    const Reports gone = refresh();
    ASSERT_EQ(gone.size(), 3U);
    EXPECT_TRUE(gone[1].placeGone) << "the profile is gone";
    EXPECT_TRUE(gone[2].placeGone) << "the identity is gone";
    ASSERT_TRUE(gone[2].error);
    EXPECT_THAT(*gone[2].error, HasSubstr("ada@example.com is no longer in"));

    // Two ways lead to the same end: forget() drops the record, and uninstall() on a place that is
    // gone does so too, without an error.
    installations_.forget(placeIn(spare));
    EXPECT_NO_THROW(installations_.uninstall(placeIn(other))) << "nothing is left there to take out";

    // Of three recorded places two were dropped, so a refresh reports only ada_.
    const Reports later = refresh();
    ASSERT_EQ(later.size(), 1U);
    EXPECT_FALSE(later[0].error);
    EXPECT_EQ(installations_.of("sig-1").size(), 1U);
}

TEST_F(SignatureInstallationsTest, AnImageThatCannotBeFetchedStopsTheInstallation)
{
    // A loopback address is out of a recipient's reach, so the image must be fetched for
    // embedding, and the attempt fails without leaving this machine.
    signature_.entries[0].iconUrl = "http://127.0.0.1:9/gone.png";

    const Reports reports = install(placeIn(ada_));

    ASSERT_TRUE(reports[0].error);
    EXPECT_THAT(*reports[0].error, HasSubstr("http://127.0.0.1:9/gone.png"));
    // Images are dealt with before anything is written, so a failed fetch leaves neither a user.js
    // nor a record.
    EXPECT_FALSE(std::filesystem::exists(ada_ / "user.js"));
    EXPECT_TRUE(installations_.of("sig-1").empty());
}

}  // namespace
}  // namespace inkvane
