/*
 * Installs and removes HTML signatures by editing the key files in an Evolution configuration
 * folder. Profiles are found by their sources folder, and their identities are the sources with a
 * mail address. install writes the signature's two files, notes the identity's previous
 * SignatureUid and then points the identity at the new one; uninstall goes back to what was noted
 * and deletes the signature files once no identity names them. The note in OriginalValues links
 * the two, so uninstall needs an earlier install for the same identity.
 */
#include "mailclients/EvolutionInstaller.h"

#include "core/DebugLog.h"
#include "mailclients/ConfigFileWriter.h"
#include "mailclients/KeyFile.h"
#include "mailclients/MailClientError.h"
#include "mailclients/OriginalValues.h"

#include <algorithm>

namespace inkvane {
namespace {

constexpr const char* identityGroup = "Mail Identity";
constexpr const char* signatureGroup = "Mail Signature";
constexpr const char* signatureUidKey = "SignatureUid";
constexpr const char* originalsFileName = "inkvane-signatures.json";

std::filesystem::path sourceFile(const MailProfile& profile, const std::string& uid)
{
    return profile.directory / "sources" / (uid + ".source");
}

std::filesystem::path signatureFile(const MailProfile& profile, const std::string& uid)
{
    return profile.directory / "signatures" / uid;
}

// Every identity source of the folder, by address.
std::vector<MailIdentity> identitiesIn(const std::filesystem::path& directory)
{
    std::vector<MailIdentity> identities;
    std::error_code error;
    // With an error code, a missing or unreadable sources folder gives no entries instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(directory / "sources", error)) {
        if (entry.path().extension() != ".source") {
            continue;
        }
        try {
            const KeyFile source = KeyFile::load(entry.path());
            // The folder also holds other kinds of source, such as the signatures written here;
            // only those with an address count as identities.
            if (const auto address = source.value(identityGroup, "Address")) {
                const std::string name =
                    source.value(identityGroup, "Name").value_or(source.value("Data Source", "DisplayName").value_or(""));
                identities.push_back(MailIdentity{entry.path().stem().string(), *address, name});
            }
        } catch (const MailClientError& failure) {
            debugLog(failure.what());
        }
    }
    std::sort(identities.begin(), identities.end(),
              [](const MailIdentity& a, const MailIdentity& b) { return a.address < b.address; });
    return identities;
}

// Whether any identity of the folder still names the signature source.
bool isSignatureInUse(const MailProfile& profile, const std::string& uid)
{
    return std::any_of(profile.identities.begin(), profile.identities.end(), [&](const MailIdentity& identity) {
        try {
            return KeyFile::load(sourceFile(profile, identity.key)).value(identityGroup, signatureUidKey) == uid;
        } catch (const MailClientError&) {
            return false;
        }
    });
}

std::string signatureSource(const InstalledSignature& signature)
{
    KeyFile source;
    source.setValue("Data Source", "DisplayName", signature.displayName);
    source.setValue("Data Source", "Enabled", "true");
    source.setValue("Data Source", "Parent", "");
    source.setValue(signatureGroup, "MimeType", "text/html");
    return source.text();
}

void writeIfChanged(const std::filesystem::path& file, const std::string& content)
{
    // A missing file reads as nullopt, which differs from any content, even an empty one, and so
    // gets written.
    if (ConfigFileWriter::readIfPresent(file) != content) {
        ConfigFileWriter::write(file, content);
    }
}

void requireIdentity(const MailProfile& profile, const MailIdentity& identity)
{
    const auto& known = profile.identities;
    if (std::none_of(known.begin(), known.end(), [&](const MailIdentity& i) { return i.key == identity.key; })) {
        throw MailClientError("the Evolution configuration " + profile.directory.string() + " has no identity "
                              + identity.key);
    }
}

}  // namespace

EvolutionInstaller::EvolutionInstaller(std::filesystem::path home, std::filesystem::path configHome)
    : home_(std::move(home))
    , configHome_(std::move(configHome))
{
}

std::vector<MailProfile> EvolutionInstaller::profiles() const
{
    const std::vector<std::pair<std::string, std::filesystem::path>> places{
        {"Evolution", configHome_ / "evolution"},
        {"Evolution (Flatpak)", home_ / ".var/app/org.gnome.Evolution/config/evolution"}};
    std::vector<MailProfile> profiles;
    for (const auto& [name, directory] : places) {
        std::error_code ignored;
        if (std::filesystem::is_directory(directory / "sources", ignored)) {
            // profiles.empty() is still true for the first folder found, so that one alone gets
            // the flag: the Flatpak folder has it only when the plain one is absent.
            profiles.push_back(MailProfile{name, directory, profiles.empty(), identitiesIn(directory)});
        }
    }
    return profiles;
}

MailProfile EvolutionInstaller::profileAt(const std::filesystem::path& directory) const
{
    std::error_code ignored;
    if (!std::filesystem::is_directory(directory / "sources", ignored)) {
        throw MailClientError(directory.string() + " is not an Evolution configuration (it has no sources folder)");
    }
    for (MailProfile& profile : profiles()) {
        // Compares the folders themselves, so another spelling of a known profile's path, or a
        // symbolic link to it, still finds it.
        if (std::filesystem::equivalent(profile.directory, directory, ignored)) {
            return profile;
        }
    }
    return MailProfile{"Evolution", directory, false, identitiesIn(directory)};
}

std::string EvolutionInstaller::signatureUid(const std::string& signatureId)
{
    // An id "a/b 1" gives "inkvane-a_b_1": the result serves as a file name, so separators must
    // not survive, and the cut at 100 characters keeps it within usual name limits. uninstall
    // knows Inkvane's signatures by the prefix.
    std::string uid = "inkvane-";
    for (const char c : signatureId.substr(0, 100)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        uid += plain ? c : '_';
    }
    return uid;
}

std::string EvolutionInstaller::install(const MailProfile& profile, const MailIdentity& identity,
                                        const InstalledSignature& signature) const
{
    // Checked before anything is written, so an unknown identity leaves no signature files behind.
    requireIdentity(profile, identity);
    const std::string uid = signatureUid(signature.signatureId);
    try {
        // Evolution keeps its signatures to the user alone.
        if (std::filesystem::create_directories(profile.directory / "signatures")) {
            // Reached only when the folder was newly created; an existing one keeps its
            // permissions.
            std::filesystem::permissions(profile.directory / "signatures", std::filesystem::perms::owner_all);
        }
    } catch (const std::filesystem::filesystem_error& error) {
        throw MailClientError(error.what());
    }
    // The signature must exist in full before the identity names it, so its HTML and source come
    // first.
    writeIfChanged(signatureFile(profile, uid), signature.html);
    writeIfChanged(sourceFile(profile, uid), signatureSource(signature));

    const std::filesystem::path identityFile = sourceFile(profile, identity.key);
    KeyFile source = KeyFile::load(identityFile);
    OriginalValues originals(profile.directory / originalsFileName);
    // Only the first install records the original. On a second one the key normally holds an
    // Inkvane UID already, and recording that would lose the user's own value.
    if (!originals.holds(identity.key)) {
        const std::optional<std::string> original = source.value(identityGroup, signatureUidKey);
        // null stands for an identity that had no SignatureUid, so that uninstall removes the key
        // rather than setting it.
        const nlohmann::json kept = original ? nlohmann::json(*original) : nlohmann::json(nullptr);
        originals.remember(identity.key, {{signatureUidKey, kept}});
    }
    if (source.value(identityGroup, signatureUidKey) != uid) {
        source.setValue(identityGroup, signatureUidKey, uid);
        ConfigFileWriter::write(identityFile, source.text());
    }
    return {};
}

void EvolutionInstaller::uninstall(const MailProfile& profile, const MailIdentity& identity) const
{
    OriginalValues originals(profile.directory / originalsFileName);
    if (!originals.holds(identity.key)) {
        throw MailClientError("no signature from Inkvane is installed for " + identity.address + " in "
                              + profile.directory.string());
    }
    const std::filesystem::path identityFile = sourceFile(profile, identity.key);
    KeyFile source = KeyFile::load(identityFile);
    // Taken before the key is changed below, since it names the files to delete.
    const std::string installedUid = source.value(identityGroup, signatureUidKey).value_or(std::string());
    const nlohmann::json& original = originals.of(identity.key).at(signatureUidKey);
    if (original.is_string()) {
        source.setValue(identityGroup, signatureUidKey, original.get<std::string>());
    } else {
        source.removeKey(identityGroup, signatureUidKey);
    }
    // The note is forgotten only after this write succeeds; if it throws, the note is still there
    // for another try.
    ConfigFileWriter::write(identityFile, source.text());
    originals.forget(identity.key);
    // The identity may have been given another signature since the install, and files without the
    // prefix are not Inkvane's to delete. The check for remaining uses must follow the write
    // above, or this identity would still count.
    if (installedUid.rfind("inkvane-", 0) == 0 && !isSignatureInUse(profile, installedUid)) {
        ConfigFileWriter::remove(sourceFile(profile, installedUid));
        ConfigFileWriter::remove(signatureFile(profile, installedUid));
    }
}

}  // namespace inkvane
