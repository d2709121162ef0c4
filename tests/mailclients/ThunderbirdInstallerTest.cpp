/*
 * Installs signatures into a Thunderbird profile and removes them again, checking the profile's
 * files after each step. An installation goes into a marked section of user.js, which Thunderbird
 * copies into prefs.js at its next start, so uninstalling has to clean up both files and bring
 * back the earlier values. The fixture's first identity already has a signature for that purpose.
 * The tests also cover finding profiles in several places, a profile locked by another process,
 * and requests that must be refused without changing a file.
 */
#include "mailclients/ConfigFileWriter.h"
#include "mailclients/MailClientError.h"
#include "mailclients/MozillaProfileLock.h"
#include "mailclients/ThunderbirdInstaller.h"
#include "mailclients/ThunderbirdProfiles.h"
#include "tests/mailclients/MailClientHomes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace inkvane {
namespace {

using ::testing::HasSubstr;
using testing::MailClientHome;
using testing::thunderbirdPrefs;

// Two identities in one profile let the tests show that work on id1 leaves id2 alone.
const testing::TestIdentity ada{"id1", "ada@example.com", "Ada Lovelace"};
const testing::TestIdentity work{"id2", "ada@engines.example", "Ada (work)"};

class ThunderbirdInstallerTest : public ::testing::Test {
protected:
    // id1 starts with a plain signature but no htmlSigFormat, so uninstalling must restore one
    // preference and remove another. originalPrefs_ is used to create the profile and therefore
    // has to be declared before profileDirectory_.
    ThunderbirdInstallerTest()
        : originalPrefs_(thunderbirdPrefs({ada, work}, "user_pref(\"mail.identity.id1.htmlSigText\", \"-- \\nAda\");\n"))
        , profileDirectory_(home_.addThunderbirdProfile(".thunderbird", "default-release", "abcd.default-release", true,
                                                        originalPrefs_))
    {
    }

    // Read from disk at each call, so it reflects what an earlier step wrote.
    MailProfile profile() const { return installer_.profileAt(profileDirectory_); }
    // Returns a copy, because the profile it is found in is a temporary that does not outlive the
    // function.
    MailIdentity identity(const std::string& key) const
    {
        for (const MailIdentity& identity : profile().identities) {
            if (identity.key == key) {
                return identity;
            }
        }
        // Marks the test as failed but lets it go on with an empty identity.
        ADD_FAILURE() << "no identity " << key;
        return {};
    }
    std::string read(const std::string& name) const { return FileText::read(profileDirectory_ / name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(profileDirectory_ / name); }

    MailClientHome home_;
    ThunderbirdInstaller installer_{home_.path()};
    std::string originalPrefs_;
    std::filesystem::path profileDirectory_;
    InstalledSignature signature_{"sig-1", "Inkvane: Ada", "<!DOCTYPE html>\n<body><b>Ada \"R&amp;D\"</b></body>"};
};

TEST_F(ThunderbirdInstallerTest, FindsProfilesInEveryPlaceWithTheirIdentitiesDefaultFirst)
{
    // A profile without identities must still be listed.
    home_.addThunderbirdProfile(".thunderbird", "spare", "efgh.spare", false, thunderbirdPrefs({}));
    // The Flatpak and Snap packages keep their profiles in folders of their own, each with its own
    // profiles.ini, so these are separate roots to search.
    home_.addThunderbirdProfile(".var/app/org.mozilla.Thunderbird/.thunderbird", "flatpak", "ijkl.default", false,
                                thunderbirdPrefs({{"id7", "flat@example.com", "Flat"}}));
    home_.addThunderbirdProfile("snap/thunderbird/common/.thunderbird", "snap", "mnop.default", false,
                                thunderbirdPrefs({{"id3", "snap@example.com", ""}}));

    const std::vector<MailProfile> profiles = installer_.profiles();

    ASSERT_EQ(profiles.size(), 4U);
    // The order is the default profile, then the other one from the same root, then Flatpak and
    // Snap.
    EXPECT_EQ(profiles[0].name, "default-release");
    EXPECT_TRUE(profiles[0].isDefault);
    EXPECT_EQ(profiles[0].directory, profileDirectory_);
    ASSERT_EQ(profiles[0].identities.size(), 2U);
    EXPECT_EQ(profiles[0].identities[0].address, "ada@example.com");
    EXPECT_EQ(profiles[0].identities[0].name, "Ada Lovelace");
    EXPECT_EQ(profiles[0].identities[1].key, "id2");
    EXPECT_TRUE(profiles[1].identities.empty());
    EXPECT_EQ(profiles[2].identities[0].address, "flat@example.com");
    EXPECT_EQ(profiles[3].directory, home_.path() / "snap/thunderbird/common/.thunderbird/mnop.default");
}

TEST_F(ThunderbirdInstallerTest, InstallingWritesAUserJsSectionAndKeepsWhatThereWas)
{
    // The last line has no line break, so the installer has to add its section to a file that ends
    // in the middle of a line.
    FileText::writeAtomically(profileDirectory_ / "user.js", "user_pref(\"mail.shell.checkDefaultClient\", false);");

    // The returned text is a note for the user, empty when there is nothing to tell.
    const std::string note = installer_.install(profile(), identity("id1"), signature_);

    EXPECT_TRUE(note.empty()) << "Thunderbird is not running";
    const MozillaPrefsFile userJs(read("user.js"));
    EXPECT_EQ(userJs.stringValue("mail.identity.id1.htmlSigText"), signature_.html);
    // htmlSigFormat makes Thunderbird treat the text as HTML, and attach_signature is switched off
    // because it would take the signature from a file instead.
    EXPECT_EQ(userJs.find("mail.identity.id1.htmlSigFormat")->literal, "true");
    EXPECT_EQ(userJs.find("mail.identity.id1.attach_signature")->literal, "false");
    EXPECT_EQ(userJs.find("mail.shell.checkDefaultClient")->literal, "false") << "the user's own lines stay";
    EXPECT_EQ(userJs.find("mail.identity.id2.htmlSigText"), nullptr);
    // The installation goes through user.js alone, so prefs.js has to be the same byte for byte.
    EXPECT_EQ(read("prefs.js"), originalPrefs_) << "prefs.js is Thunderbird's to write";
    EXPECT_THAT(testing::leftBackups(home_.path()), ::testing::IsEmpty()) << "nothing is kept beside the user's files";

    // Installing again (a refresh) replaces the section instead of adding one.
    signature_.html = "<p>Second</p>";
    installer_.install(profile(), identity("id1"), signature_);
    const std::string text = read("user.js");
    EXPECT_EQ(MozillaPrefsFile(text).stringValue("mail.identity.id1.htmlSigText"), "<p>Second</p>");
    // The first and the last occurrence are the same position, so there is exactly one section for
    // id1.
    EXPECT_EQ(text.find("inkvane-signature-begin id1"), text.rfind("inkvane-signature-begin id1"));
}

TEST_F(ThunderbirdInstallerTest, UninstallingRestoresUserJsAndPrefsJs)
{
    installer_.install(profile(), identity("id1"), signature_);
    installer_.install(profile(), identity("id2"), signature_);
    // What Thunderbird does at its next start: take user.js into prefs.js.
    MozillaPrefsFile running(read("prefs.js"));
    const MozillaPrefsFile userJs(read("user.js"));
    // The literals are passed on unchanged, quotes and escapes included. Afterwards both files
    // hold the installed values, and removing the user.js section alone would leave the signature
    // in place.
    for (const MozillaPrefsFile::Pref& pref : userJs.prefs()) {
        running.set(pref.name, pref.literal);
    }
    ConfigFileWriter::write(profileDirectory_ / "prefs.js", running.text());

    // Only id1 is undone: its old text returns and its format preference disappears, while id2
    // keeps the installed signature.
    installer_.uninstall(profile(), identity("id1"));
    const MozillaPrefsFile afterFirst(read("prefs.js"));
    EXPECT_EQ(afterFirst.stringValue("mail.identity.id1.htmlSigText"), "-- \nAda") << "the old signature is back";
    EXPECT_EQ(afterFirst.find("mail.identity.id1.htmlSigFormat"), nullptr) << "unset before, unset again";
    EXPECT_EQ(afterFirst.stringValue("mail.identity.id2.htmlSigText"), signature_.html);

    // After the last uninstall the profile has to look untouched, with prefs.js identical and
    // neither user.js nor the installer's record left.
    installer_.uninstall(profile(), identity("id2"));
    EXPECT_EQ(read("prefs.js"), originalPrefs_);
    EXPECT_FALSE(exists("user.js")) << "there was none before";
    EXPECT_FALSE(exists("inkvane-signatures.json"));
    EXPECT_THAT(testing::leftBackups(home_.path()), ::testing::IsEmpty());
    // With the record gone there is nothing to undo for id2, which is an error.
    EXPECT_THROW(installer_.uninstall(profile(), identity("id2")), MailClientError);
}

TEST_F(ThunderbirdInstallerTest, ARunningThunderbirdIsToldAboutAndKeepsItsSignatureUntilItQuits)
{
    // Opened before the fork so that the child inherits the descriptor. It must be writable,
    // because a write lock needs that.
    const int lock = ::open((profileDirectory_ / ".parentlock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(lock, 0);
    // Locks made with fcntl belong to a process, and a process is not told of its own, so the test
    // could not see the lock if it held it itself.
    const pid_t holder = ::fork();
    if (holder == 0) {
        // Another process holds the profile's lock, as a running Thunderbird does.
        struct flock hold {};
        // The remaining fields are zero, which makes the lock reach from the start of the file to
        // its end, however long it is.
        hold.l_type = F_WRLCK;
        hold.l_whence = SEEK_SET;
        ::fcntl(lock, F_SETLK, &hold);
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(holder, 0);
    // The child needs a moment to take the lock. The loop checks every 10 ms, at most 200 times,
    // so it gives up after about 2 seconds.
    for (int attempt = 0; attempt < 200 && !MozillaProfileLock::isInUse(profileDirectory_); ++attempt) {
        ::usleep(10000);
    }

    // Installing is possible meanwhile, since user.js is read only at the next start, and the note
    // says so. Uninstalling also has to change prefs.js, which a running Thunderbird writes
    // itself, so it is refused and user.js stays as it is.
    EXPECT_THAT(installer_.install(profile(), identity("id1"), signature_), HasSubstr("quit and start it again"));
    EXPECT_THROW(installer_.uninstall(profile(), identity("id1")), MailClientError);
    EXPECT_TRUE(MozillaPrefsFile(read("user.js")).find("mail.identity.id1.htmlSigText"));

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(lock);
    // Killing the child releases its lock, and waitpid makes sure it is gone, so the same call
    // that threw before now succeeds.
    installer_.uninstall(profile(), identity("id1"));
    EXPECT_FALSE(exists("user.js"));
}

TEST_F(ThunderbirdInstallerTest, RefusesWhatItCannotDoCleanly)
{
    EXPECT_THROW(installer_.profileAt(home_.path()), MailClientError) << "not a profile";
    // The identity is made by hand and its key is not in the profile, so the installer has to
    // check it against the profile's own list.
    EXPECT_THROW(installer_.install(profile(), MailIdentity{"id9", "x@example.com", ""}, signature_), MailClientError);

    InstalledSignature huge = signature_;
    // A body of exactly largestSignature characters is already too large, so the limit itself is
    // not an allowed length.
    huge.html.assign(ThunderbirdInstaller::largestSignature, 'x');
    EXPECT_THROW(installer_.install(profile(), identity("id1"), huge), MailClientError);
    EXPECT_FALSE(exists("user.js")) << "nothing was written";

    // With a begin marker but no end there is no telling where the section stops, and replacing it
    // could take the user's own lines along. The file must come through unchanged.
    FileText::writeAtomically(profileDirectory_ / "user.js", "// inkvane-signature-begin id1\nuser_pref(\"x\", 1);\n");
    EXPECT_THROW(installer_.install(profile(), identity("id1"), signature_), MailClientError)
        << "a section without its end is left for the user";
    EXPECT_EQ(read("user.js"), "// inkvane-signature-begin id1\nuser_pref(\"x\", 1);\n");
}

}  // namespace
}  // namespace inkvane
