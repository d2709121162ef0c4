/*
 * Puts a signature into a Thunderbird profile as one marked section of user.js per identity, and
 * takes it out again. Installing cuts the identity's old section, records the values prefs.js held
 * if none are recorded yet, and appends a fresh section. Uninstalling cuts the section, puts the
 * recorded values back into prefs.js and drops the record last. Both rest on that record: its
 * presence for an identity key decides whether values still have to be saved and whether there is
 * anything to uninstall.
 */
#include "mailclients/ThunderbirdInstaller.h"

#include "core/DebugLog.h"
#include "mailclients/ConfigFileWriter.h"
#include "mailclients/MailClientError.h"
#include "mailclients/MozillaPrefsFile.h"
#include "mailclients/MozillaProfileLock.h"
#include "mailclients/OriginalValues.h"
#include "mailclients/ThunderbirdProfiles.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace inkvane {
namespace {

// Lies in the profile folder and is keyed by identity key; under another name the values saved by
// earlier installations would not be found.
constexpr const char* originalsFileName = "inkvane-signatures.json";

// The newline right after the key is part of the marker, so a search for "id1" does not hit the
// section of "id10".
std::string beginMarker(const std::string& key) { return "// inkvane-signature-begin " + key + "\n"; }
std::string endMarker(const std::string& key) { return "// inkvane-signature-end " + key + "\n"; }

// The identity's section of user.js: its markers, a word for whoever reads
// the file, and the preferences.
std::string section(const MailIdentity& identity, const std::string& html)
{
    // Key "id1" gives "mail.identity.id1.htmlSigText" and so on. The HTML has to be encoded into a
    // literal first, while "true" and "false" already are literals.
    const std::string prefix = "mail.identity." + identity.key + ".";
    return beginMarker(identity.key) + "// The e-mail signature of " + identity.address
        + ", installed and kept up to date by Inkvane.\n"
        + MozillaPrefsFile::line(prefix + "htmlSigFormat", "true") + "\n"
        + MozillaPrefsFile::line(prefix + "htmlSigText", MozillaPrefsFile::encodeString(html)) + "\n"
        + MozillaPrefsFile::line(prefix + "attach_signature", "false") + "\n" + endMarker(identity.key);
}

// `text` without the identity's section; unchanged when it has none.
std::string withoutSection(std::string text, const std::string& key, const std::filesystem::path& file)
{
    const auto begin = text.find(beginMarker(key));
    if (begin == std::string::npos) {
        return text;
    }
    const auto end = text.find(endMarker(key), begin);
    // Without the end marker nothing tells where the section stops, and cutting further could take
    // the user's own lines.
    if (end == std::string::npos) {
        throw MailClientError(file.string() + " has the start of Inkvane's section for " + key
                              + " but not its end; remove the section by hand and try again");
    }
    // Cuts from the first character of the begin marker through the newline of the end marker:
    // with begin 10, end 200 and a 29-character end marker, 219 characters go.
    text.erase(begin, end + endMarker(key).size() - begin);
    return text;
}

bool isBlank(const std::string& text)
{
    // Empty text counts as blank too, so uninstalling treats a missing user.js like one with only
    // white space.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; });
}

// The identity's signature preferences as they stand before the first
// installation: each a literal, or null when unset.
nlohmann::json originalsOf(const std::string& key, const MozillaPrefsFile& prefs)
{
    nlohmann::json values = nlohmann::json::object();
    for (const std::string& name : ThunderbirdInstaller::signaturePrefs(key)) {
        const MozillaPrefsFile::Pref* pref = prefs.find(name);
        // Null keeps "was unset" apart from an empty string, so that restoring can hand over no
        // value instead of an empty one.
        values[name] = pref ? nlohmann::json(pref->literal) : nlohmann::json(nullptr);
    }
    return values;
}

void restoreOriginals(const nlohmann::json& originals, MozillaPrefsFile& prefs)
{
    for (const auto& [name, literal] : originals.items()) {
        prefs.set(name, literal.is_string() ? std::optional<std::string>(literal.get<std::string>()) : std::nullopt);
    }
}

void requireIdentity(const MailProfile& profile, const MailIdentity& identity)
{
    const auto& known = profile.identities;
    // Compares keys only. Uninstalling does not ask for this, so a signature can still be taken
    // out after its identity has gone from the profile.
    if (std::none_of(known.begin(), known.end(), [&](const MailIdentity& i) { return i.key == identity.key; })) {
        throw MailClientError("the Thunderbird profile " + profile.directory.string() + " has no identity "
                              + identity.key);
    }
}

}  // namespace

ThunderbirdInstaller::ThunderbirdInstaller(std::filesystem::path home)
    : home_(std::move(home))
{
}

std::vector<MailProfile> ThunderbirdInstaller::profiles() const
{
    std::vector<MailProfile> profiles = ThunderbirdProfiles::find(home_);
    for (MailProfile& profile : profiles) {
        try {
            profile.identities = ThunderbirdProfiles::identities(profile.directory);
        } catch (const MailClientError& error) {
            debugLog(error.what());
        }
    }
    return profiles;
}

MailProfile ThunderbirdInstaller::profileAt(const std::filesystem::path& directory) const
{
    std::error_code ignored;
    if (!std::filesystem::exists(directory / "prefs.js", ignored)) {
        throw MailClientError(directory.string() + " is not a Thunderbird profile (it has no prefs.js)");
    }
    for (MailProfile& profile : ThunderbirdProfiles::find(home_)) {
        // Compares the folders on disk rather than their spelling, so a path through a symbolic
        // link matches as well; an error counts as no match.
        if (std::filesystem::equivalent(profile.directory, directory, ignored)) {
            profile.identities = ThunderbirdProfiles::identities(directory);
            return profile;
        }
    }
    // A folder that no profiles.ini lists is still accepted: it is named after itself and is not
    // the default.
    return MailProfile{directory.filename().string(), directory, false, ThunderbirdProfiles::identities(directory)};
}

std::vector<std::string> ThunderbirdInstaller::signaturePrefs(const std::string& identityKey)
{
    const std::string prefix = "mail.identity." + identityKey + ".";
    // Has to name the same preferences as section(): one written there but left out here would not
    // be saved, nor restored on uninstalling.
    return {prefix + "htmlSigFormat", prefix + "htmlSigText", prefix + "attach_signature"};
}

std::string ThunderbirdInstaller::install(const MailProfile& profile, const MailIdentity& identity,
                                          const InstalledSignature& signature) const
{
    requireIdentity(profile, identity);
    // The limit itself is refused: 999,999 bytes pass, 1,000,000 do not.
    if (signature.html.size() >= largestSignature) {
        throw MailClientError("the signature is too large for Thunderbird (" + std::to_string(signature.html.size() / 1000)
                              + " KB; it takes less than 1000 KB): use smaller images or link them");
    }
    const std::filesystem::path userJs = profile.directory / "user.js";
    const std::optional<std::string> current = ConfigFileWriter::readIfPresent(userJs);
    // Cutting the old section first makes a repeated installation replace it instead of adding a
    // second. A section without its end throws here, before anything is written.
    std::string text = withoutSection(current.value_or(std::string()), identity.key, userJs);
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
    }
    OriginalValues originals(profile.directory / originalsFileName);
    // Only while nothing is recorded: after a start with our user.js, prefs.js holds the installed
    // values, and saving those would lose the user's own. This comes before user.js is written, so
    // the way back is recorded first.
    if (!originals.holds(identity.key)) {
        const std::optional<std::string> prefs = ConfigFileWriter::readIfPresent(profile.directory / "prefs.js");
        originals.remember(identity.key, originalsOf(identity.key, MozillaPrefsFile(prefs.value_or(std::string()))));
    }
    ConfigFileWriter::write(userJs, text + section(identity, signature.html));
    return MozillaProfileLock::isInUse(profile.directory)
        ? "Thunderbird is running with this profile: it uses the new signature once you quit and start it again."
        : std::string();
}

void ThunderbirdInstaller::uninstall(const MailProfile& profile, const MailIdentity& identity) const
{
    OriginalValues originals(profile.directory / originalsFileName);
    // The record decides, not user.js, so a section the user deleted by hand can still be
    // uninstalled.
    if (!originals.holds(identity.key)) {
        throw MailClientError("no signature from Inkvane is installed for " + identity.address + " in "
                              + profile.directory.string());
    }
    // Checked before any file is changed, because Thunderbird rewrites prefs.js on exit and would
    // undo the restored values.
    if (MozillaProfileLock::isInUse(profile.directory)) {
        throw MailClientError("Thunderbird is running with this profile and would keep the signature: quit "
                              "Thunderbird, then uninstall again");
    }
    const std::filesystem::path userJs = profile.directory / "user.js";
    const std::string text = withoutSection(ConfigFileWriter::readIfPresent(userJs).value_or(std::string()),
                                            identity.key, userJs);
    // A user.js left with nothing in it means nothing to Thunderbird.
    if (isBlank(text)) {
        ConfigFileWriter::remove(userJs);
    } else {
        ConfigFileWriter::write(userJs, text);
    }
    // Cutting the section is not enough, since Thunderbird copies what it reads from user.js into
    // prefs.js.
    const std::filesystem::path prefsJs = profile.directory / "prefs.js";
    if (const std::optional<std::string> prefsText = ConfigFileWriter::readIfPresent(prefsJs)) {
        MozillaPrefsFile prefs(*prefsText);
        restoreOriginals(originals.of(identity.key), prefs);
        if (prefs.text() != *prefsText) {
            ConfigFileWriter::write(prefsJs, prefs.text());
        }
    }
    // Comes last: if a step above throws, the record is still there and uninstalling can be
    // repeated, as a section already cut is no error.
    originals.forget(identity.key);
}

}  // namespace inkvane
