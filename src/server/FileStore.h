#pragma once

#include "server/Database.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace inkvane {

struct StoredObject {
    std::string name;
    std::string blob;  // file name of the bytes under the blob folder
    std::string contentType;
    std::int64_t size = 0;
    std::string md5Hash;  // base64
    std::int64_t generation = 0;
    std::string downloadTokens;  // comma-separated
    nlohmann::json customMetadata = nlohmann::json::object();
    std::int64_t timeCreated = 0;  // microseconds
    std::int64_t updated = 0;      // microseconds
};

// Objects of the storage bucket: metadata rows in SQLite, bytes in files
// with random names under <data>/blobs, written atomically before the row
// that names them is committed.
class FileStore {
public:
    FileStore(Database& database, std::filesystem::path blobFolder);

    // Called inside the transaction that stores an object, with the object
    // it replaces (null when there is none) and the new one; raises to
    // refuse the put.
    using PutCheck =
        std::function<void(Connection&, const StoredObject* replaced, const StoredObject& stored)>;

    std::optional<StoredObject> find(const std::string& name);
    // Stores the object, replacing an existing one of that name; a
    // replaced object keeps its download tokens, so addresses handed out
    // stay valid. With `ifGenerationMatch` the object is stored only when
    // the existing one has that generation (0: only when there is none);
    // otherwise nothing changes and ApiError 412 is raised.
    StoredObject put(const std::string& name, const std::string& bytes, const std::string& contentType,
                     const nlohmann::json& customMetadata,
                     std::optional<std::int64_t> ifGenerationMatch = std::nullopt, const PutCheck& check = nullptr);
    bool remove(const std::string& name);
    // Removes the rows of every object named `folder/...`, within the
    // caller's transaction, and returns their blobs: remove those with
    // removeBlobs once the transaction has committed.
    static std::vector<std::string> removeFolderRows(Connection& connection, const std::string& folder);
    void removeBlobs(const std::vector<std::string>& blobs) const;
    std::string bytesOf(const StoredObject& object) const;

    struct Sweep {
        std::size_t files = 0;
        std::uintmax_t bytes = 0;
    };
    // Removes the files under the blob folder that no object names: left
    // by a crash between writing an object's bytes and committing its row,
    // or between a commit and the removal of the bytes it replaced. Files
    // younger than `settled` are kept, as another process on the same data
    // folder may be about to commit them; a named blob is never removed.
    Sweep sweepUnreferenced(std::chrono::seconds settled);

    struct Listing {
        std::vector<std::string> prefixes;
        std::vector<std::string> items;
        std::optional<std::string> nextPageToken;
    };
    // Objects whose names start with `prefix`; with a delimiter, names
    // running on past the next delimiter are rolled up into prefixes.
    // Page tokens are opaque texts of the last name returned.
    Listing list(const std::string& prefix, const std::string& delimiter, std::size_t maxResults,
                 const std::string& pageToken);

    static bool hasDownloadToken(const StoredObject& object, const std::string& token);
    // The object's public download address (with its first token) on a
    // server whose addresses start with `publicUrl`.
    static std::string downloadAddress(const StoredObject& object, const std::string& publicUrl,
                                       const std::string& bucket);

private:
    std::filesystem::path blobPath(const std::string& blob) const;
    void removeBlob(const std::string& blob) const;
    std::unordered_set<std::string> referencedBlobs();

    Database& m_database;
    std::filesystem::path m_blobFolder;
};

}  // namespace inkvane
