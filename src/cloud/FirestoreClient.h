#pragma once

#include "cloud/CloudError.h"
#include "cloud/ServicesConfig.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace inkvane {

class RestClient;

// Documents over the Cloud Firestore v1 REST protocol, signed in with the
// account's ID token. Paths are relative to the database's documents, e.g.
// "users/abc". Documents come back as their raw "fields" objects.
class FirestoreClient {
public:
    using DocumentCompletion = std::function<void(std::optional<nlohmann::json> fields, std::optional<CloudError>)>;
    using ListCompletion = std::function<void(std::optional<std::vector<nlohmann::json>> documents, std::optional<CloudError>)>;

    explicit FirestoreClient(ServicesConfig config = {});
    ~FirestoreClient();

    void configure(const ServicesConfig& config);

    // A missing document reports an error with the code "NOT_FOUND".
    void getDocument(const std::string& path, DocumentCompletion completion);
    // Replaces the whole document (creating it when missing).
    void setDocument(const std::string& path, const nlohmann::json& fields, ErrorCompletion completion);
    // Changes only the named fields; fails with "NOT_FOUND" when the
    // document does not exist.
    void updateFields(const std::string& path, const nlohmann::json& fields, ErrorCompletion completion);
    void deleteDocument(const std::string& path, ErrorCompletion completion);
    // Every document of the collection (following page tokens), each a
    // document resource with "name" and "fields".
    void listDocuments(const std::string& collectionPath, ListCompletion completion);

private:
    struct ListingState;
    void listPage(std::shared_ptr<ListingState> state);
    void sendAuthorized(QByteArray method, QUrl url, QByteArray body,
                        std::function<void(std::optional<QByteArray>, std::optional<CloudError>)> completion);

    ServicesConfig config_;
    std::unique_ptr<RestClient> rest_;
};

}  // namespace inkvane
