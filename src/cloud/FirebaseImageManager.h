#pragma once

#include "cloud/CloudError.h"
#include "cloud/FirebaseImageInfo.h"
#include "cloud/ImageDownload.h"
#include "cloud/StorageMetadata.h"
#include "cloud/Stored.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace inkvane {

class SettingsStore;
class StorageService;

// Image hosting: compression, upload, folder listings with their download
// addresses (remembered under "processedIdentifiers", per account), and downloads through
// the image cache. One shared instance; started on the main thread, where
// every completion runs. Image decoding and encoding run on worker threads.
class FirebaseImageManager {
public:
    // An image stored in the current user's image folder: the slot it took
    // and the stored object.
    struct SlotUpload {
        std::int64_t slot = 0;
        StorageMetadata metadata;
    };
    using UploadCompletion = std::function<void(std::optional<SlotUpload>)>;
    using ListCompletion = std::function<void(std::vector<FirebaseImageInfo>)>;
    using ProgressCallback = std::function<void(int done, int total)>;
    using DownloadCompletion = std::function<void(std::vector<ImageDownload>)>;

    static constexpr const char* processedIdentifiersKey = "processedIdentifiers";

    static FirebaseImageManager& shared();

    // Scales to at most 400 x 400 points (three quarters of the image's
    // point size) and steps the JPEG quality down until the data fits in
    // 51200 bytes. None when the image cannot be drawn or encoded. Safe on
    // any thread.
    static std::optional<QByteArray> compressedJpegData(const QImage& image);
    // The same from an image file, decoded straight to the drawn size.
    static std::optional<QByteArray> compressedJpegDataFromFile(const QString& path);

    // Compresses (off the main thread), shows the loading overlay over
    // `presenter`, uploads into the current user's first free image slot
    // (users/<id>/images/<slot>.jpeg) and hides the overlay before
    // `completion`, which gets the slot and the stored object, or nothing
    // when the upload failed. An upload never replaces a stored image: when
    // the slot turns out to be taken (another device or the CLI uploaded
    // since the user record was read), the record is read again and the next
    // free slot tried. Nothing happens when compression fails or when
    // `presenter` has gone by the time it ends.
    void uploadImage(const QImage& image, QObject* presenter, UploadCompletion completion);
    // The same with bytes compressedJpegData already made.
    void uploadJpegData(const QByteArray& jpegData, QObject* presenter, UploadCompletion completion);
    void getImagesFromFolder(const std::string& path, ListCompletion completion);
    void downloadImages(const std::vector<FirebaseImageInfo>& infos, ProgressCallback progress,
                        DownloadCompletion completion);

    // Collaborators: the shared storage and the per-user settings unless a
    // caller sets others (tests, the CLI).
    void setStorage(StorageService* storage);
    void setSettingsStore(SettingsStore* settings);

private:
    struct PendingUpload;

    FirebaseImageManager();

    void uploadToFreeSlot(std::shared_ptr<PendingUpload> upload);
    void retryInAnotherSlot(std::shared_ptr<PendingUpload> upload, std::int64_t takenSlot);
    static void finishUpload(const std::shared_ptr<PendingUpload>& upload, std::optional<SlotUpload> result,
                             const std::optional<CloudError>& error);

    // The signed-in account's "processedIdentifiers"; an earlier version's
    // value, kept for every account, is dropped: it only spares requests.
    std::string storedUrlsKey();
    std::vector<Stored> loadStoredUrls(const std::string& key) const;
    void saveStoredUrls(const std::string& key, const std::vector<Stored>& stored);

    StorageService* storage_;
    SettingsStore* settings_;
};

}  // namespace inkvane
