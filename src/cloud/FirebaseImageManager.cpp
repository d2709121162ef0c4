/*
 * Turns images into JPEG objects in the signed-in user's storage folder, and turns folders there
 * back into addresses and images. An upload runs as a chain of callbacks: compress, show the
 * overlay, try a slot, perhaps re-read the user record and try another, then hide the overlay and
 * report. A listing and a batch download instead fan out into several requests that share one
 * heap-allocated state object and end when its count is reached. Resolved addresses are kept in
 * the settings between listings, so that only objects not seen before cost a request.
 */
#include "cloud/FirebaseImageManager.h"

#include "cloud/BackgroundTask.h"
#include "cloud/FirebaseManager.h"
#include "cloud/FirebaseStorageService.h"
#include "cloud/ImageCache.h"
#include "cloud/JpegCompressor.h"
#include "cloud/LoadingOverlayHost.h"
#include "cloud/QtSettingsStore.h"
#include "core/DebugLog.h"
#include "model/AccountSettingsKeys.h"

#include <nlohmann/json.hpp>

#include <QPointer>

#include <algorithm>
#include <set>

namespace inkvane {
namespace {

using nlohmann::json;

// Slots tried before an upload gives up: each one found taken means another
// upload got there first.
constexpr std::size_t maxSlotAttempts = 20;

// Linear search by full storage path; the first match wins.
std::optional<std::string> rememberedUrl(const std::vector<Stored>& stored, const std::string& identifier)
{
    const auto found = std::find_if(stored.begin(), stored.end(),
                                    [&](const Stored& entry) { return entry.identifier == identifier; });
    if (found == stored.end()) {
        return std::nullopt;
    }
    return found->url;
}

// State of one listing, shared by its callbacks and freed with the last of them.
struct FolderListing {
    // Where the account that asked keeps its remembered addresses.
    std::string settingsKey;
    // Loaded once at the start, extended with each newly resolved address and written back whole
    // at the end.
    std::vector<Stored> stored;
    // Remembered items come first, then the others in the order their answers arrive, which may
    // differ from the folder's order.
    std::vector<FirebaseImageInfo> result;
    std::size_t pendingRequests = 0;
    FirebaseImageManager::ListCompletion completion;
};

// State of one download batch, kept alive by the callbacks of its loads.
struct DownloadBatch {
    std::size_t total = 0;
    std::vector<ImageDownload> result;
    FirebaseImageManager::ProgressCallback progress;
    FirebaseImageManager::DownloadCompletion completion;

    // Records one finished load, failed or not, so the size of `result` doubles as the progress
    // count. With three images, progress gets (1, 3), (2, 3), (3, 3), and the third call also
    // completes the batch. An empty batch would never get here, which is why downloadImages
    // answers it itself.
    void append(std::optional<QImage> image, const FirebaseImageInfo& info)
    {
        ImageDownload download{std::move(image), info, std::nullopt};
        if (!download.image) {
            download.error = ImageDownload::Error{};
        }
        result.push_back(std::move(download));
        progress(static_cast<int>(result.size()), static_cast<int>(total));
        if (result.size() == total) {
            completion(std::move(result));
        }
    }
};

}  // namespace

FirebaseImageManager& FirebaseImageManager::shared()
{
    static FirebaseImageManager instance;
    return instance;
}

// Both pointers are borrowed: a replacement given to the setters must outlive its use here.
FirebaseImageManager::FirebaseImageManager()
    : storage_(&FirebaseStorageService::shared()), settings_(&QtSettingsStore::shared())
{
}

void FirebaseImageManager::setStorage(StorageService* storage) { storage_ = storage; }

void FirebaseImageManager::setSettingsStore(SettingsStore* settings) { settings_ = settings; }

std::optional<QByteArray> FirebaseImageManager::compressedJpegData(const QImage& image)
{
    return JpegCompressor::compress(image);
}

std::optional<QByteArray> FirebaseImageManager::compressedJpegDataFromFile(const QString& path)
{
    return JpegCompressor::compressFile(path);
}

// State of one upload, carried unchanged through its retries so that the image is compressed only
// once.
struct FirebaseImageManager::PendingUpload {
    QByteArray jpegData;
    // Slots found taken although the user record had them free.
    std::set<std::int64_t> takenSlots;
    UploadCompletion completion;
};

void FirebaseImageManager::uploadImage(const QImage& image, QObject* presenter, UploadCompletion completion)
{
    // The screen may be left while the image is compressed.
    const QPointer<QObject> screen(presenter);
    runInBackground([image] { return compressedJpegData(image); },
                    [this, screen, hadScreen = presenter != nullptr,
                     completion = std::move(completion)](std::optional<QByteArray> data) {
                        // A QPointer is null both for a destroyed screen and for one never given;
                        // `hadScreen` tells them apart, so an upload started without a presenter
                        // still goes ahead.
                        if (hadScreen && !screen) {
                            debugLog("Upload dropped: its screen has closed");
                            return;
                        }
                        if (data) {
                            uploadJpegData(*data, screen, completion);
                        }
                    });
}

void FirebaseImageManager::uploadJpegData(const QByteArray& jpegData, QObject* presenter,
                                          UploadCompletion completion)
{
    auto upload = std::make_shared<PendingUpload>(PendingUpload{jpegData, {}, std::move(completion)});
    LoadingOverlayHost::current().show(presenter, [this, upload] { uploadToFreeSlot(upload); });
}

void FirebaseImageManager::uploadToFreeSlot(std::shared_ptr<PendingUpload> upload)
{
    // Read anew on each attempt, because a retry refreshes the record and the user may have signed
    // out in between.
    const auto& user = FirebaseManager::shared().currentUser;
    if (!user) {
        finishUpload(upload, std::nullopt, CloudError::ofCode(QStringLiteral("NOT_SIGNED_IN")));
        return;
    }
    const std::int64_t slot = user->nextImageIndex(upload->takenSlots);
    const auto reference = storage_->reference().child("users/" + user->id + "/images/" + std::to_string(slot) + ".jpeg");
    // CreateOnly makes the storage refuse an occupied slot instead of overwriting it; the retry
    // below depends on that refusal.
    storage_->upload(reference, upload->jpegData, StorageMetadata{"image/jpeg", {}, {}, {}, 0},
                     StorageService::UploadMode::CreateOnly,
                     [this, upload, slot](std::optional<StorageMetadata> metadata, std::optional<CloudError> error) {
                         // Only a taken slot is worth another try; other errors end the upload.
                         // Once 20 slots have been recorded as taken, the next refusal is reported
                         // as the error.
                         if (error && error->isObjectTaken() && upload->takenSlots.size() < maxSlotAttempts) {
                             retryInAnotherSlot(upload, slot);
                             return;
                         }
                         finishUpload(upload, metadata ? std::optional(SlotUpload{slot, *metadata}) : std::nullopt,
                                      error);
                     });
}

void FirebaseImageManager::retryInAnotherSlot(std::shared_ptr<PendingUpload> upload, std::int64_t takenSlot)
{
    upload->takenSlots.insert(takenSlot);
    // The outcome of the fetch is ignored: even if the record stays stale, `takenSlots` already
    // holds the refused slot for the next choice.
    FirebaseManager::shared().fetchCurrentUser([this, upload](auto, auto) { uploadToFreeSlot(upload); });
}

// Common end of every upload that got as far as the overlay. The completion runs from the callback
// of hide, and an error takes precedence over a result.
void FirebaseImageManager::finishUpload(const std::shared_ptr<PendingUpload>& upload, std::optional<SlotUpload> result,
                                        const std::optional<CloudError>& error)
{
    LoadingOverlayHost::current().hide([upload, result = std::move(result), error] {
        if (error) {
            debugLog("Error uploading image: " + error->localizedDescription().toStdString());
        } else {
            debugLog("Upload successful");
        }
        upload->completion(error ? std::nullopt : result);
    });
}

// Has a side effect: with a user signed in, the value under the bare key is removed before the
// account's own key is returned. Signed out, the bare key itself is used.
std::string FirebaseImageManager::storedUrlsKey()
{
    const auto& user = FirebaseManager::shared().currentUser;
    if (!user) {
        return processedIdentifiersKey;
    }
    if (settings_->contains(processedIdentifiersKey)) {
        settings_->remove(processedIdentifiersKey);
    }
    return AccountSettingsKeys::key(user->id, processedIdentifiersKey);
}

std::vector<Stored> FirebaseImageManager::loadStoredUrls(const std::string& key) const
{
    std::vector<Stored> stored;
    const auto value = settings_->binaryValue(key);
    if (!value) {
        return stored;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an array
    // and so counts as nothing remembered.
    const auto array = json::parse(*value, nullptr, false);
    if (!array.is_array()) {
        return stored;
    }
    for (const auto& element : array) {
        if (!element.is_object() || !element.contains("url") || !element["url"].is_string()
            || !element.contains("identifier") || !element["identifier"].is_string()) {
            // One malformed entry discards the whole list; the addresses are then requested again
            // and the next save replaces the value.
            return {};
        }
        stored.push_back(Stored{element["url"].get<std::string>(), element["identifier"].get<std::string>()});
    }
    return stored;
}

void FirebaseImageManager::saveStoredUrls(const std::string& key, const std::vector<Stored>& stored)
{
    auto array = json::array();
    for (const auto& entry : stored) {
        // Each inner pair starts with a string, so nlohmann::json builds an object here, the shape
        // loadStoredUrls expects.
        array.push_back({{"url", entry.url}, {"identifier", entry.identifier}});
    }
    settings_->setBinaryValue(key, array.dump());
}

void FirebaseImageManager::getImagesFromFolder(const std::string& path, ListCompletion completion)
{
    auto listing = std::make_shared<FolderListing>();
    // Fixed before the request goes out, so a change of account meanwhile cannot send these
    // addresses to another account's key.
    listing->settingsKey = storedUrlsKey();
    listing->stored = loadStoredUrls(listing->settingsKey);
    listing->completion = std::move(completion);
    storage_->listAll(storage_->reference().child(path), [this, listing](std::optional<StorageListResult> result,
                                                                        std::optional<CloudError> error) {
        if (error) {
            debugLog("Error in listing files: " + error->localizedDescription().toStdString());
            listing->completion({});
            return;
        }
        if (!result) {
            debugLog("Error getImagesFromFolder: error was nil but result was also nil");
            return;
        }
        // Called after each decrement of the count; the list is saved before the caller hears of
        // the result.
        auto finishWhenDone = [this, listing] {
            if (listing->pendingRequests == 0) {
                saveStoredUrls(listing->settingsKey, listing->stored);
                listing->completion(std::move(listing->result));
            }
        };
        std::vector<StorageReference> unknown;
        for (const auto& item : result->items) {
            // Matched by full path, not by file name, since one list serves all folders and
            // "3.jpeg" may occur in several.
            if (auto url = rememberedUrl(listing->stored, item.fullPath())) {
                listing->result.push_back(FirebaseImageInfo{item.name(), QUrl(QString::fromStdString(*url))});
            } else {
                unknown.push_back(item);
            }
        }
        // The loop below counts as one more request, so the listing ends
        // once, even when the storage reports synchronously.
        listing->pendingRequests = unknown.size() + 1;
        for (const auto& item : unknown) {
            storage_->downloadUrl(item, [listing, item, finishWhenDone](std::optional<QUrl> url,
                                                                        std::optional<CloudError> error) {
                if (url) {
                    listing->result.push_back(FirebaseImageInfo{item.name(), *url});
                    listing->stored.push_back(Stored{url->toString(QUrl::FullyEncoded).toStdString(), item.fullPath()});
                } else {
                    // An item without an address is left out of the result and not remembered, so
                    // the next listing asks again. It still counts down, or the listing would
                    // never end.
                    debugLog("Error getting URL for item: " + item.name() + ", "
                             + (error ? error->localizedDescription().toStdString() : std::string()));
                }
                --listing->pendingRequests;
                finishWhenDone();
            });
        }
        // Gives up the loop's own share. With two unknown items the count starts at 3: if both
        // have already answered it is 1 here and the listing ends now, otherwise the later answer
        // ends it.
        --listing->pendingRequests;
        finishWhenDone();
    });
}

void FirebaseImageManager::downloadImages(const std::vector<FirebaseImageInfo>& infos, ProgressCallback progress,
                                          DownloadCompletion completion)
{
    if (infos.empty()) {
        completion({});
        return;
    }
    auto batch = std::make_shared<DownloadBatch>();
    batch->total = infos.size();
    batch->progress = std::move(progress);
    batch->completion = std::move(completion);
    for (const auto& info : infos) {
        // Images are appended as their loads finish, so each entry carries its `info` to tell the
        // caller which image it is.
        ImageCache::shared().loadImage(info.url, [info, batch](std::optional<QImage> image) {
            batch->append(std::move(image), info);
        });
    }
}

}  // namespace inkvane
