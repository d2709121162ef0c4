/*
 * Installs a signature into an Evolution configuration, takes it out again and compares the files
 * on disk. The fixture writes two identities, Ada with a signature of her own and Bob with none,
 * so both kinds of earlier state have to come back. An installation shows in three places: the
 * HTML under `signatures`, a source describing it under `sources`, and the uid in the identity's
 * own source. Identities using the same signature share the first two, which therefore stay until
 * the last of them is uninstalled. Tests read the profile anew for each call, so the installer
 * works from the current files.
 */
#include "mailclients/EvolutionInstaller.h"
#include "mailclients/KeyFile.h"
#include "mailclients/MailClientError.h"
#include "tests/mailclients/MailClientHomes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace inkvane {
namespace {

using testing::MailClientHome;

class EvolutionInstallerTest : public ::testing::Test {
protected:
    EvolutionInstallerTest()
    {
        // Ada's source points at custom-sig, the value uninstalling must restore. Bob's gets the
        // default "none", which must come back just the same.
        adaSource_ = home_.addEvolutionIdentity({"1c2d3e4f.1", "ada@example.com", "Ada Lovelace"}, "custom-sig");
        bobSource_ = home_.addEvolutionIdentity({"9a8b7c6d.2", "bob@example.com", "Bob"});
        // The source Ada's uid refers to really exists, so a test can show that uninstalling
        // leaves a signature that is not Inkvane's.
        FileText::writeAtomically(home_.evolutionDirectory() / "sources" / "custom-sig.source",
                                  "[Data Source]\nDisplayName=Mine\nEnabled=true\nParent=\n\n[Mail Signature]\nMimeType=text/plain\n");
    }

    MailProfile profile() const { return installer_.profileAt(home_.evolutionDirectory()); }
    // Returns a reference into the profile passed in. A call such as identity(profile(), ...) is
    // good only within the full expression that makes the temporary profile, so the result must
    // not be kept in a reference.
    const MailIdentity& identity(const MailProfile& profile, const std::string& address) const
    {
        for (const MailIdentity& identity : profile.identities) {
            if (identity.address == address) {
                return identity;
            }
        }
        // No reference could be returned for an unknown address, so the exception ends the test
        // here.
        throw std::runtime_error("no identity " + address);
    }
    // Both paths come from the same uid: "sig-1" gives sources/inkvane-sig-1.source and
    // signatures/inkvane-sig-1.
    std::filesystem::path signatureSource() const
    {
        return home_.evolutionDirectory() / "sources" / (EvolutionInstaller::signatureUid("sig-1") + ".source");
    }
    std::filesystem::path signatureFile() const
    {
        return home_.evolutionDirectory() / "signatures" / EvolutionInstaller::signatureUid("sig-1");
    }

    MailClientHome home_;
    // Takes its folders from home_, which therefore has to be declared first.
    EvolutionInstaller installer_{home_.path(), home_.configHome()};
    std::filesystem::path adaSource_;
    std::filesystem::path bobSource_;
    InstalledSignature signature_{"sig-1", "Inkvane: Ada", "<!DOCTYPE html>\n<body><b>Ada</b></body>"};
};

TEST_F(EvolutionInstallerTest, FindsTheIdentitiesOfTheConfiguration)
{
    const std::vector<MailProfile> profiles = installer_.profiles();
    // The whole configuration folder counts as one profile, and both identities belong to it.
    ASSERT_EQ(profiles.size(), 1U);
    EXPECT_TRUE(profiles[0].isDefault);
    ASSERT_EQ(profiles[0].identities.size(), 2U);
    // The key is the source's file name without ".source", which leads back to the file to edit.
    EXPECT_EQ(profiles[0].identities[0].key, "1c2d3e4f.1");
    EXPECT_EQ(profiles[0].identities[0].address, "ada@example.com");
    EXPECT_EQ(profiles[0].identities[0].name, "Ada Lovelace");
    EXPECT_THROW(installer_.profileAt(home_.path()), MailClientError);
}

TEST_F(EvolutionInstallerTest, InstallsASignatureSourceAsEvolutionStoresItsOwn)
{
    installer_.install(profile(), identity(profile(), "ada@example.com"), signature_);

    EXPECT_EQ(FileText::read(signatureFile()), signature_.html);
    // Masking with owner_exec leaves that one bit, so the comparison does not depend on the other
    // permissions.
    EXPECT_EQ(std::filesystem::status(signatureFile()).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none)
        << "an executable signature file would be run as a script";
    const KeyFile source = KeyFile::load(signatureSource());
    EXPECT_EQ(source.value("Data Source", "DisplayName"), "Inkvane: Ada");
    EXPECT_EQ(source.value("Mail Signature", "MimeType"), "text/html");

    // The identity's source is edited, not written anew: SignatureUid changes, while the comment
    // and the keys of other sections remain.
    const std::string adaAfter = FileText::read(adaSource_);
    EXPECT_EQ(KeyFile::load(adaSource_).value("Mail Identity", "SignatureUid"), EvolutionInstaller::signatureUid("sig-1"));
    EXPECT_NE(adaAfter.find("# Written by Evolution"), std::string::npos) << "comments stay";
    EXPECT_NE(adaAfter.find("Organization=Analytical Engines"), std::string::npos);
    EXPECT_NE(adaAfter.find("SignImip=true"), std::string::npos);
    EXPECT_THAT(testing::leftBackups(home_.path()), ::testing::IsEmpty()) << "nothing is kept beside the user's files";
    EXPECT_EQ(KeyFile::load(bobSource_).value("Mail Identity", "SignatureUid"), "none");

    // The id is still sig-1, so the uid is the same and the second installation overwrites the
    // first one's file.
    signature_.html = "<p>Second</p>";
    installer_.install(profile(), identity(profile(), "ada@example.com"), signature_);
    EXPECT_EQ(FileText::read(signatureFile()), "<p>Second</p>");
}

TEST_F(EvolutionInstallerTest, UninstallingGivesBackTheOldSignatureAndRemovesOnlyWhatIsUnused)
{
    // Kept as whole text so that the restored file can be compared byte for byte, layout and
    // comment included.
    const std::string adaBefore = FileText::read(adaSource_);
    installer_.install(profile(), identity(profile(), "ada@example.com"), signature_);
    installer_.install(profile(), identity(profile(), "bob@example.com"), signature_);

    // Ada's SignatureUid goes back to custom-sig, but Bob's source still names the shared
    // signature, so its file has to stay.
    installer_.uninstall(profile(), identity(profile(), "ada@example.com"));
    EXPECT_EQ(FileText::read(adaSource_), adaBefore);
    EXPECT_TRUE(std::filesystem::exists(signatureFile())) << "Bob still uses it";

    // With Bob gone nobody refers to the signature, so the HTML, its source and the installer's
    // own record are removed.
    installer_.uninstall(profile(), identity(profile(), "bob@example.com"));
    EXPECT_EQ(KeyFile::load(bobSource_).value("Mail Identity", "SignatureUid"), "none");
    EXPECT_FALSE(std::filesystem::exists(signatureFile()));
    EXPECT_FALSE(std::filesystem::exists(signatureSource()));
    EXPECT_TRUE(std::filesystem::exists(home_.evolutionDirectory() / "sources" / "custom-sig.source"));
    EXPECT_FALSE(std::filesystem::exists(home_.evolutionDirectory() / "inkvane-signatures.json"));
    EXPECT_THAT(testing::leftBackups(home_.path()), ::testing::IsEmpty());
    // Bob has no installation left to undo, and a repeated uninstall is reported as an error
    // instead of being ignored.
    EXPECT_THROW(installer_.uninstall(profile(), identity(profile(), "bob@example.com")), MailClientError);
}

TEST(EvolutionSignatureUid, IsASafeFileName)
{
    EXPECT_EQ(EvolutionInstaller::signatureUid("5E0C-11aa"), "inkvane-5E0C-11aa");
    // Letters, digits and hyphens are kept and the other characters here become underscores.
    // "../../" turns into six of them, then the slash and the space into one each, so the uid
    // cannot lead out of its folder.
    EXPECT_EQ(EvolutionInstaller::signatureUid("../../etc/x y"), "inkvane-______etc_x_y");
}

}  // namespace
}  // namespace inkvane
