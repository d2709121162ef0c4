/*
 * Decides which account is the local profile and records its uid in a small JSON file. A recorded
 * uid wins over everything else; only without one are the known accounts and the saved sign-in
 * considered, and a new uid is made when there are no accounts. Every choice is recorded before it
 * is returned, so the next start finds the same one.
 */
#include "cloud/LocalProfile.h"

#include "core/DebugLog.h"
#include "core/FileText.h"
#include "server/Crypto.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace inkvane {

std::filesystem::path LocalProfile::file(const std::filesystem::path& dataDirectory)
{
    return dataDirectory / "local-profile.json";
}

std::optional<QString> LocalProfile::recorded(const std::filesystem::path& dataDirectory)
{
    std::error_code missing;
    if (!std::filesystem::exists(file(dataDirectory), missing)) {
        return std::nullopt;
    }
    const auto json = nlohmann::json::parse(FileText::read(file(dataDirectory)), nullptr, false);
    const auto uid = json.is_object() ? json.find("uid") : json.end();
    // A file that exists but holds no usable uid is an error, not a missing profile: read as
    // missing, it would let `establish` record a different account over it.
    if (uid == json.end() || !uid->is_string() || uid->get_ref<const std::string&>().empty()) {
        throw std::runtime_error("the local profile in " + file(dataDirectory).string() + " cannot be read");
    }
    return QString::fromStdString(uid->get<std::string>());
}

QString LocalProfile::establish(const std::filesystem::path& dataDirectory,
                                const std::vector<std::string>& accountsBySignIn, const SavedSignIn& savedSignIn)
{
    if (auto uid = recorded(dataDirectory)) {
        return *uid;
    }
    if (accountsBySignIn.empty()) {
        return renew(dataDirectory);
    }
    const auto saved = savedSignIn();
    // A saved sign-in counts only if its account is in the list. With accounts b and a, a saved a
    // is chosen, while a saved c or none gives b, the first.
    const bool savedIsHere = saved
        && std::find(accountsBySignIn.begin(), accountsBySignIn.end(), saved->toStdString()) != accountsBySignIn.end();
    const QString uid = savedIsHere ? *saved : QString::fromStdString(accountsBySignIn.front());
    debugLog("The account " + uid.toStdString() + " becomes the local profile");
    return record(dataDirectory, uid);
}

QString LocalProfile::renew(const std::filesystem::path& dataDirectory)
{
    return record(dataDirectory, QString::fromStdString(Crypto::randomHex(14)));
}

QString LocalProfile::record(const std::filesystem::path& dataDirectory, const QString& uid)
{
    // On a fresh start the directory may not exist yet, and the file could not be written without
    // it.
    std::filesystem::create_directories(dataDirectory);
    FileText::writeAtomically(file(dataDirectory), nlohmann::json{{"uid", uid.toStdString()}}.dump() + "\n");
    return uid;
}

}  // namespace inkvane
