/*
 * Answers storage calls from memory: a test fills the public fields with the wanted answers and
 * afterwards reads what the calls recorded. Records change during the call itself, but completions
 * go through later, so a test must run the event loop to receive them. The calls do not feed each
 * other: uploading adds nothing to listing or urls, and deleting removes nothing from them.
 */
#pragma once

#include "cloud/StorageService.h"

#include <QTimer>

#include <map>
#include <string>

namespace inkvane::testing {

// A storage whose answers the test sets, reporting on the next turn of the
// event loop as the real one does.
class FakeStorage : public StorageService {
public:
    std::optional<StorageListResult> listing;
    std::optional<CloudError> listingError;
    std::map<std::string, QUrl> urls;  // by full path; others fail
    std::map<std::string, CloudError> deleteErrors;  // by full path
    int downloadUrlRequests = 0;
    std::vector<std::string> deleted;
    std::map<std::string, QByteArray> uploaded;  // by full path

    void upload(const StorageReference& reference, const QByteArray& bytes, const StorageMetadata& metadata,
                UploadMode mode, UploadCompletion completion) override
    {
        // With CreateOnly a path that is already taken is answered with status 412 and its bytes
        // stay as they were; Replace overwrites them.
        if (mode == UploadMode::CreateOnly && uploaded.contains(reference.fullPath())) {
            later([=] { completion(std::nullopt, CloudError::fromResponse(412, {}, {})); });
            return;
        }
        uploaded[reference.fullPath()] = bytes;
        StorageMetadata filled = metadata;
        filled.fullPath = reference.fullPath();
        filled.name = reference.name();
        later([=] { completion(filled, std::nullopt); });
    }
    void listAll(const StorageReference&, ListCompletion completion) override
    {
        // Captures this, not copies, so the listing is read when the timer fires: the fake must
        // still exist then, and a change made after the call still shows.
        later([=, this] { completion(listing, listingError); });
    }
    void downloadUrl(const StorageReference& reference, UrlCompletion completion) override
    {
        ++downloadUrlRequests;
        const auto found = urls.find(reference.fullPath());
        if (found == urls.end()) {
            later([=] { completion(std::nullopt, CloudError::local("NOT_FOUND", "Object not found.")); });
            return;
        }
        later([=, url = found->second] { completion(url, std::nullopt); });
    }
    void deleteObject(const StorageReference& reference, ErrorCompletion completion) override
    {
        // Noted before the error lookup, so deleted also holds the paths whose deletion fails.
        deleted.push_back(reference.fullPath());
        const auto found = deleteErrors.find(reference.fullPath());
        std::optional<CloudError> error;
        if (found != deleteErrors.end()) {
            error = found->second;
        }
        later([=] { completion(error); });
    }

    static StorageListResult filesIn(const std::string& folder, const std::vector<std::string>& names)
    {
        StorageListResult result;
        for (const auto& name : names) {
            // For folder "users/a/images" and name "1.jpeg" the item's path is
            // users/a/images/1.jpeg, the form in which deleteErrors and urls are keyed.
            result.items.push_back(StorageReference().child(folder + "/" + name));
        }
        return result;
    }

private:
    // A zero timer fires only once control is back in the event loop, so a completion does not run
    // inside the call that was given it.
    static void later(std::function<void()> work) { QTimer::singleShot(0, std::move(work)); }
};

}  // namespace inkvane::testing
