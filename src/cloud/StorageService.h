#pragma once

#include "cloud/CloudError.h"
#include "cloud/StorageListResult.h"
#include "cloud/StorageMetadata.h"
#include "cloud/StorageReference.h"

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <optional>

namespace inkvane {

// The file storage operations everything else uses. Operations start on
// the main thread and report there, each exactly once; several may run at
// once.
class StorageService {
public:
    using UploadCompletion = std::function<void(std::optional<StorageMetadata>, std::optional<CloudError>)>;
    // A listing may report neither a result nor an error.
    using ListCompletion = std::function<void(std::optional<StorageListResult>, std::optional<CloudError>)>;
    using UrlCompletion = std::function<void(std::optional<QUrl>, std::optional<CloudError>)>;

    // CreateOnly never replaces a stored object: the upload fails with
    // isObjectTaken() when the reference already holds one.
    enum class UploadMode { Replace, CreateOnly };

    virtual ~StorageService() = default;

    StorageReference reference() const { return {}; }

    virtual void upload(const StorageReference& reference, const QByteArray& bytes, const StorageMetadata& metadata,
                        UploadMode mode, UploadCompletion completion) = 0;
    // Every file and sub-folder of the folder, however many pages it takes.
    virtual void listAll(const StorageReference& folder, ListCompletion completion) = 0;
    // A public address that needs no sign-in.
    virtual void downloadUrl(const StorageReference& reference, UrlCompletion completion) = 0;
    virtual void deleteObject(const StorageReference& reference, ErrorCompletion completion) = 0;
};

}  // namespace inkvane
