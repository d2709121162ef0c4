/*
 * Keeps the server's token signing key in a JSON file beneath the data directory. On each load the
 * folder is created and narrowed first, then the file is either decoded or made from fresh random
 * bytes. The key is held as raw bytes in memory and as base64url text on disk. Failures surface as
 * exceptions, so a damaged file is reported and never replaced by a new key.
 */
#include "server/ServerSecrets.h"

#include "core/FileText.h"
#include "server/Crypto.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace inkvane {
namespace {

namespace fs = std::filesystem;

constexpr auto ownerOnlyDirectory = fs::perms::owner_all;
constexpr auto ownerOnlyFile = fs::perms::owner_read | fs::perms::owner_write;

ServerSecrets decode(const std::string& text, const fs::path& file)
{
    try {
        const auto json = nlohmann::json::parse(text);
        auto key = Crypto::decodeBase64Url(json.at("tokenSigningKey").get<std::string>());
        // Text that does not decode and keys under 32 bytes are refused alike. The throw lands in
        // the catch below, which adds the file's path to the message.
        if (!key || key->size() < 32) {
            throw std::runtime_error("the signing key is too short");
        }
        return {*key};
    } catch (const std::exception& error) {
        throw std::runtime_error("unreadable secrets in " + file.string() + ": " + error.what());
    }
}

}  // namespace

fs::path ServerSecrets::ownerOnlyFolder(const fs::path& dataDirectory)
{
    const fs::path folder = dataDirectory / "secrets";
    fs::create_directories(folder);
    // The permissions are replaced on each call, since create_directories leaves a folder that
    // already exists as it is.
    fs::permissions(folder, ownerOnlyDirectory, fs::perm_options::replace);
    return folder;
}

void ServerSecrets::narrowToOwner(const fs::path& file)
{
    fs::permissions(file, ownerOnlyFile, fs::perm_options::replace);
}

ServerSecrets ServerSecrets::loadOrCreate(const fs::path& dataDirectory)
{
    const fs::path file = ownerOnlyFolder(dataDirectory) / "secrets.json";
    if (fs::exists(file)) {
        narrowToOwner(file);
        return decode(FileText::read(file), file);
    }
    // 64 random bytes are twice the minimum decode demands, so the file passes that check on the
    // next start.
    ServerSecrets secrets{Crypto::randomBytes(64)};
    const nlohmann::json json = {{"tokenSigningKey", Crypto::base64Url(secrets.tokenSigningKey)}};
    // The folder admits its owner only, so the file is never readable by
    // others, even before its own permissions are narrowed.
    FileText::writeAtomically(file, json.dump(2));
    narrowToOwner(file);
    return secrets;
}

}  // namespace inkvane
