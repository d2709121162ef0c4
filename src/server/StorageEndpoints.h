#pragma once

#include "server/AuthContext.h"
#include "server/FileStore.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <string_view>

namespace inkvane {

class HttpExchange;
struct ServerContext;

// Firebase Storage v0: uploads (media, multipart and resumable, as the
// official clients send them), metadata with download tokens, downloads
// (alt=media; public with a valid token), listing with prefix, delimiter
// and page token, and deletion.
class StorageEndpoints {
public:
    explicit StorageEndpoints(ServerContext& context);

    // `rest` is the path after "/v0/b/", still percent-encoded.
    void handle(HttpExchange& exchange, std::string_view rest);

private:
    // An upload to store: at once, or once a resumable upload finishes.
    struct PendingUpload {
        std::string name;
        std::string contentType;  // as declared
        nlohmann::json customMetadata;
        std::string uid;
        std::string bytes;
        std::chrono::steady_clock::time_point startedAt;
        // Store only over this generation of the object (0: only when
        // there is none).
        std::optional<std::int64_t> ifGenerationMatch;
    };

    AuthContext authenticate(const HttpExchange& exchange) const;
    void list(HttpExchange& exchange, const AuthContext& auth);
    void upload(HttpExchange& exchange, const AuthContext& auth, std::string name);
    void uploadMultipart(HttpExchange& exchange, const AuthContext& auth, std::string name);
    void startResumable(HttpExchange& exchange, const AuthContext& auth, std::string name);
    void continueResumable(HttpExchange& exchange, const AuthContext& auth, const std::string& uploadId);
    void getObject(HttpExchange& exchange, const AuthContext& auth, const std::string& name);
    void deleteObject(HttpExchange& exchange, const AuthContext& auth, const std::string& name);

    void requireWrite(const AuthContext& auth, const std::string& name) const;
    void store(HttpExchange& exchange, const PendingUpload& upload);
    nlohmann::json metadataJson(const StoredObject& object) const;
    static std::string nameFromMetadata(const nlohmann::json& metadata, std::string name);
    static nlohmann::json customMetadataOf(const nlohmann::json& metadata);
    using PendingUploads = std::map<std::string, PendingUpload>;
    // Refuses a new resumable upload once too many are open, in all or of
    // the account; a caller holds the uploads' mutex.
    void refuseWhenTooManyOpenUploads(const std::string& uid) const;
    // Forgets uploads that were started long ago and never finished.
    void dropAbandonedUploads();
    PendingUploads::iterator forgetUpload(PendingUploads::iterator upload);

    ServerContext& m_context;
    std::mutex m_uploadsMutex;
    PendingUploads m_uploads;
    // The bytes all open uploads hold, at most maxOpenUploadBytes.
    std::size_t m_openUploadBytes = 0;
};

}  // namespace inkvane
