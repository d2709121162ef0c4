/*
 * Reads Thunderbird's own files to learn which profiles exist and which identities each has. The
 * search goes from the known root folders to each profiles.ini, and from its groups to profile
 * folders, with the defaults moved to the front. Identities are a separate step that reads a
 * profile's prefs.js, so the profiles found here come without them until the caller asks. Nothing
 * is written and no state is kept between calls.
 */
#include "mailclients/ThunderbirdProfiles.h"

#include "core/DebugLog.h"
#include "mailclients/ConfigFileWriter.h"
#include "mailclients/KeyFile.h"
#include "mailclients/MailClientError.h"
#include "mailclients/MozillaPrefsFile.h"

#include <algorithm>
#include <sstream>

namespace inkvane {
namespace {

// Trims spaces and drops empty items: " id1 ,,id2" gives "id1" and "id2", and missing text gives
// an empty list.
std::vector<std::string> commaSeparated(const std::optional<std::string>& text)
{
    std::vector<std::string> items;
    std::istringstream stream(text.value_or(std::string()));
    for (std::string item; std::getline(stream, item, ',');) {
        item.erase(0, item.find_first_not_of(' '));
        // For an item of spaces only, the line above has already emptied it; the search then gives
        // npos, which plus one wraps to 0, so this erases nothing and stays in range.
        item.erase(item.find_last_not_of(' ') + 1);
        if (!item.empty()) {
            items.push_back(item);
        }
    }
    return items;
}

// The profile folder a profiles.ini entry names.
std::filesystem::path profileDirectory(const KeyFile& ini, const std::string& group, const std::filesystem::path& root)
{
    const std::filesystem::path path = ini.value(group, "Path").value_or(std::string());
    // Only an explicit "0" makes the path stand alone; a missing IsRelative counts as relative to
    // the folder of profiles.ini.
    return ini.value(group, "IsRelative").value_or("1") == "0" ? path : root / path;
}

// The profile the installed Thunderbird starts with: named by an
// "[Install...]" group in newer lists, by "Default=1" in older ones.
std::optional<std::filesystem::path> defaultProfile(const KeyFile& ini, const std::filesystem::path& root)
{
    // All Install groups are tried before any Profile group, so a "Default=1" counts only when no
    // Install group names a default. The first match wins.
    for (const std::string& group : ini.groups()) {
        if (group.rfind("Install", 0) == 0) {
            if (const auto path = ini.value(group, "Default")) {
                // An absolute path works as well: joined onto root, it replaces root.
                return root / *path;
            }
        }
    }
    for (const std::string& group : ini.groups()) {
        if (group.rfind("Profile", 0) == 0 && ini.value(group, "Default") == "1") {
            return profileDirectory(ini, group, root);
        }
    }
    return std::nullopt;
}

// Identity keys name preferences and the sections of user.js; Thunderbird
// makes them of letters and digits ("id1").
bool isIdentityKey(const std::string& key)
{
    // The key ends up in marker lines and preference names, where a quote or line break would
    // spoil user.js. The test for empty is needed because all_of holds for an empty string.
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

MailIdentity identity(const MozillaPrefsFile& prefs, const std::string& key)
{
    const std::string prefix = "mail.identity." + key + ".";
    return MailIdentity{key, prefs.stringValue(prefix + "useremail").value_or(std::string()),
                        prefs.stringValue(prefix + "fullName").value_or(std::string())};
}

}  // namespace

std::vector<std::filesystem::path> ThunderbirdProfiles::roots(const std::filesystem::path& home)
{
    return {home / ".thunderbird", home / ".var/app/org.mozilla.Thunderbird/.thunderbird",
            home / ".var/app/org.mozilla.thunderbird/.thunderbird", home / "snap/thunderbird/common/.thunderbird"};
}

std::vector<MailProfile> ThunderbirdProfiles::find(const std::filesystem::path& home)
{
    std::vector<MailProfile> profiles;
    for (const std::filesystem::path& root : roots(home)) {
        const std::filesystem::path ini = root / "profiles.ini";
        std::error_code ignored;
        // Most computers lack some of these folders, so a missing list is passed over without a
        // log entry.
        if (!std::filesystem::exists(ini, ignored)) {
            continue;
        }
        try {
            for (MailProfile& profile : listedIn(ini)) {
                profiles.push_back(std::move(profile));
            }
        } catch (const MailClientError& error) {
            debugLog(error.what());
        }
    }
    // Each root can have a default of its own, so several may move to the front; the stable
    // partition keeps the order within both halves.
    std::stable_partition(profiles.begin(), profiles.end(), [](const MailProfile& p) { return p.isDefault; });
    return profiles;
}

std::vector<MailProfile> ThunderbirdProfiles::listedIn(const std::filesystem::path& profilesIni)
{
    const KeyFile ini = KeyFile::load(profilesIni);
    const std::filesystem::path root = profilesIni.parent_path();
    const std::optional<std::filesystem::path> defaultDirectory = defaultProfile(ini, root);
    std::vector<MailProfile> profiles;
    for (const std::string& group : ini.groups()) {
        // A group without a Path is left out, as it would otherwise resolve to the root folder
        // itself.
        if (group.rfind("Profile", 0) != 0 || !ini.value(group, "Path")) {
            continue;
        }
        MailProfile profile;
        profile.name = ini.value(group, "Name").value_or(group);
        profile.directory = profileDirectory(ini, group, root).lexically_normal();
        // Compares text, not folders on disk, so both sides are normalized: "Profiles/./abc" and
        // "Profiles/abc" are then equal.
        profile.isDefault = defaultDirectory && defaultDirectory->lexically_normal() == profile.directory;
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

std::vector<MailIdentity> ThunderbirdProfiles::identities(const std::filesystem::path& profileDirectory)
{
    const std::optional<std::string> text = ConfigFileWriter::readIfPresent(profileDirectory / "prefs.js");
    if (!text) {
        return {};
    }
    const MozillaPrefsFile prefs(*text);
    std::vector<std::string> accounts = commaSeparated(prefs.stringValue("mail.accountmanager.accounts"));
    if (const auto defaultAccount = prefs.stringValue("mail.accountmanager.defaultaccount")) {
        const auto found = std::find(accounts.begin(), accounts.end(), *defaultAccount);
        if (found != accounts.end()) {
            // Moves the default account to the front and keeps the order of the rest: with
            // account3 as default, 1, 2, 3 becomes 3, 1, 2. A default missing from the list
            // changes nothing.
            std::rotate(accounts.begin(), found, found + 1);
        }
    }
    std::vector<MailIdentity> identities;
    for (const std::string& account : accounts) {
        for (const std::string& key : commaSeparated(prefs.stringValue("mail.account." + account + ".identities"))) {
            // Accounts can share an identity; it is kept once, at the place of the first account
            // that names it.
            const bool listed = std::any_of(identities.begin(), identities.end(),
                                            [&key](const MailIdentity& known) { return known.key == key; });
            if (!listed && isIdentityKey(key)) {
                identities.push_back(identity(prefs, key));
            }
        }
    }
    return identities;
}

}  // namespace inkvane
