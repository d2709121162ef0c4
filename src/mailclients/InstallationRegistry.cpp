/*
 * Keeps the list of installed signatures in one JSON file. No copy is held in memory: queries read
 * the file, and a change reads the whole list, alters it and writes it back. Reading is lenient,
 * so a missing or malformed file gives an empty list, while a failed write throws MailClientError.
 */
#include "mailclients/InstallationRegistry.h"

#include "core/DebugLog.h"
#include "mailclients/ConfigFileWriter.h"
#include "mailclients/MailClientError.h"

#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace inkvane {
namespace {

nlohmann::json toJson(const SignatureInstallation& installation)
{
    return {{"signatureId", installation.signatureId},
            {"client", installation.client},
            {"profile", installation.profileDirectory.string()},
            {"identity", installation.identityKey},
            {"address", installation.identityAddress}};
}

SignatureInstallation fromJson(const nlohmann::json& item)
{
    // The first four keys must be present, as at() throws without them; a missing address becomes
    // an empty string.
    return SignatureInstallation{item.at("signatureId").get<std::string>(), item.at("client").get<std::string>(),
                                 item.at("profile").get<std::string>(), item.at("identity").get<std::string>(),
                                 item.value("address", std::string())};
}

// Takes the list by value, so the result of all() can be filtered and handed on without touching
// the caller's data.
std::vector<SignatureInstallation> withoutPlaceOf(std::vector<SignatureInstallation> installations,
                                                  const SignatureInstallation& installation)
{
    installations.erase(std::remove_if(installations.begin(), installations.end(),
                                       [&](const SignatureInstallation& i) { return i.samePlaceAs(installation); }),
                        installations.end());
    return installations;
}

}  // namespace

InstallationRegistry::InstallationRegistry(std::filesystem::path file)
    : file_(std::move(file))
{
}

std::filesystem::path InstallationRegistry::defaultFile()
{
    // On Linux this is usually ~/.local/share/Inkvane/installed-signatures.json.
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString())
        / "Inkvane" / "installed-signatures.json";
}

std::vector<SignatureInstallation> InstallationRegistry::all() const
{
    std::vector<SignatureInstallation> installations;
    try {
        const std::optional<std::string> text = ConfigFileWriter::readIfPresent(file_);
        if (!text) {
            return installations;
        }
        const nlohmann::json document = nlohmann::json::parse(*text);
        for (const nlohmann::json& item : document.at("installations")) {
            installations.push_back(fromJson(item));
        }
    } catch (const std::exception& error) {
        debugLog("Could not read the installed signatures in " + file_.string() + ": " + error.what());
        // Entries read before the failure are dropped too, so callers get the whole list or
        // nothing.
        installations.clear();
    }
    return installations;
}

std::vector<SignatureInstallation> InstallationRegistry::of(const std::string& signatureId) const
{
    std::vector<SignatureInstallation> installations = all();
    installations.erase(std::remove_if(installations.begin(), installations.end(),
                                       [&](const SignatureInstallation& i) { return i.signatureId != signatureId; }),
                        installations.end());
    return installations;
}

void InstallationRegistry::add(const SignatureInstallation& installation)
{
    // Dropping entries for the same place first keeps one per place: when signature B replaces A
    // there, only B stays listed.
    std::vector<SignatureInstallation> installations = withoutPlaceOf(all(), installation);
    installations.push_back(installation);
    save(installations);
}

void InstallationRegistry::remove(const SignatureInstallation& installation)
{
    // Without a match the list is written back unchanged.
    save(withoutPlaceOf(all(), installation));
}

void InstallationRegistry::save(const std::vector<SignatureInstallation>& installations) const
{
    // An explicit array makes an empty list come out as [] instead of null.
    nlohmann::json items = nlohmann::json::array();
    for (const SignatureInstallation& installation : installations) {
        items.push_back(toJson(installation));
    }
    try {
        // The folder may not exist on the first save; one that already does is not an error.
        std::filesystem::create_directories(file_.parent_path());
    } catch (const std::filesystem::filesystem_error& error) {
        throw MailClientError(error.what());
    }
    // The braces make an object with a single key, the one all() looks up.
    ConfigFileWriter::write(file_, nlohmann::json{{"installations", items}}.dump(2) + "\n");
}

}  // namespace inkvane
