#pragma once

#include "core/FileText.h"
#include "mailclients/MozillaPrefsFile.h"
#include "tests/support/TemporaryDirectory.h"

#include <filesystem>
#include <string>
#include <vector>

namespace inkvane::testing {

struct TestIdentity {
    std::string key;
    std::string address;
    std::string name;
};

// The prefs.js Thunderbird writes for one account with these identities;
// `extra` lines go in as they are. The account's server is local, so a
// Thunderbird started on the profile has nothing to connect to.
inline std::string thunderbirdPrefs(const std::vector<TestIdentity>& identities, const std::string& extra = {})
{
    std::string keys;
    std::string lines;
    for (const TestIdentity& identity : identities) {
        keys += (keys.empty() ? "" : ",") + identity.key;
        const std::string prefix = "mail.identity." + identity.key + ".";
        lines += MozillaPrefsFile::line(prefix + "fullName", MozillaPrefsFile::encodeString(identity.name)) + "\n"
            + MozillaPrefsFile::line(prefix + "useremail", MozillaPrefsFile::encodeString(identity.address)) + "\n";
    }
    return "// Mozilla User Preferences\n\n"
           "user_pref(\"mail.account.account1.identities\", \"" + keys + "\");\n"
           "user_pref(\"mail.account.account1.server\", \"server1\");\n"
           "user_pref(\"mail.accountmanager.accounts\", \"account1\");\n"
           "user_pref(\"mail.accountmanager.defaultaccount\", \"account1\");\n"
        + lines +
           "user_pref(\"mail.server.server1.hostname\", \"Local Folders\");\n"
           "user_pref(\"mail.server.server1.type\", \"none\");\n"
           "user_pref(\"mail.server.server1.userName\", \"nobody\");\n"
        + extra;
}

// Every file under `folder` that Inkvane kept beside a configuration file.
inline std::vector<std::filesystem::path> leftBackups(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().find(".inkvane-backup") != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// A home folder of the test's own with mail clients set up in it, their
// files written as the clients write them.
class MailClientHome {
public:
    const std::filesystem::path& path() const { return directory_.path(); }
    // Where Evolution's folder goes: $XDG_CONFIG_HOME, .config unless set.
    std::filesystem::path configHome() const { return configHome_.empty() ? directory_ / ".config" : configHome_; }
    void setConfigHome(std::filesystem::path folder) { configHome_ = std::move(folder); }

    // A profile listed in `root`/profiles.ini (e.g. ".thunderbird"), in a
    // folder named `folder` beside it.
    std::filesystem::path addThunderbirdProfile(const std::string& root, const std::string& name, const std::string& folder,
                                                bool isDefault, const std::string& prefs)
    {
        const std::filesystem::path rootPath = directory_ / root;
        std::filesystem::create_directories(rootPath / folder);
        FileText::writeAtomically(rootPath / folder / "prefs.js", prefs);
        const std::filesystem::path ini = rootPath / "profiles.ini";
        std::string text = std::filesystem::exists(ini) ? FileText::read(ini) : "[General]\nStartWithLastProfile=1\nVersion=2\n";
        text += "\n[Profile" + std::to_string(profiles_++) + "]\nName=" + name + "\nIsRelative=1\nPath=" + folder + "\n";
        if (isDefault) {
            text += "\n[Install4F96D1932A9F858E]\nDefault=" + folder + "\nLocked=1\n";
        }
        FileText::writeAtomically(ini, text);
        return rootPath / folder;
    }

    std::filesystem::path evolutionDirectory() const { return configHome() / "evolution"; }

    // An identity source as Evolution writes it, with a comment and keys of
    // its own that must survive.
    std::filesystem::path addEvolutionIdentity(const TestIdentity& identity, const std::string& signatureUid = "none")
    {
        const std::filesystem::path sources = evolutionDirectory() / "sources";
        std::filesystem::create_directories(sources);
        const std::filesystem::path file = sources / (identity.key + ".source");
        FileText::writeAtomically(file, "# Written by Evolution\n\n[Data Source]\nDisplayName=" + identity.address
                                            + "\nEnabled=true\nParent=account-" + identity.key
                                            + "\n\n[Mail Identity]\nAddress=" + identity.address + "\nName="
                                            + identity.name + "\nOrganization=Analytical Engines\nSignatureUid="
                                            + signatureUid + "\n\n[Mail Composition]\nSignImip=true\n");
        return file;
    }

private:
    TemporaryDirectory directory_;
    std::filesystem::path configHome_;
    int profiles_ = 0;
};

}  // namespace inkvane::testing
