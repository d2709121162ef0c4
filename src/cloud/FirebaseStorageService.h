#pragma once

#include "cloud/ServicesConfig.h"
#include "cloud/StorageService.h"

#include <memory>

namespace inkvane {

class RestClient;

// StorageService over the Firebase Storage v0 REST protocol, signed in with
// the account's ID token.
class FirebaseStorageService : public StorageService {
public:
    // The application's storage (configured by FirebaseApp).
    static FirebaseStorageService& shared();

    explicit FirebaseStorageService(ServicesConfig config = {});
    ~FirebaseStorageService() override;

    void configure(const ServicesConfig& config);
    // How many entries one listing request asks for (1000 unless set).
    void setListingPageSize(int pageSize) { listingPageSize_ = pageSize; }

    void upload(const StorageReference& reference, const QByteArray& bytes, const StorageMetadata& metadata,
                UploadMode mode, UploadCompletion completion) override;
    void listAll(const StorageReference& folder, ListCompletion completion) override;
    void downloadUrl(const StorageReference& reference, UrlCompletion completion) override;
    void deleteObject(const StorageReference& reference, ErrorCompletion completion) override;

private:
    struct ListingState;
    void listPage(std::shared_ptr<ListingState> state);
    QUrl objectUrl(const StorageReference& reference) const;
    QUrl publicObjectUrl(const StorageReference& reference) const;
    static QUrl objectUrlIn(const QUrl& objects, const StorageReference& reference);

    ServicesConfig config_;
    std::unique_ptr<RestClient> rest_;
    int listingPageSize_ = 1000;
};

}  // namespace inkvane
