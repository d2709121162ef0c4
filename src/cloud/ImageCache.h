#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace inkvane {

// Where downloaded images are cached, and loading through it: one file per
// address (JPEG, or PNG for an image with transparency) in the user's data
// directory, named by the address
// percent-encoded with the characters allowed in host names, so the name is
// one path component. Copies of an account's uploads (download addresses of
// "users/<uid>/..." objects) are kept in that account's own folder,
// "users/<encoded uid>", so they can go with the account.
class ImageCache {
public:
    static ImageCache& shared();

    std::filesystem::path cacheFileURL(const QString& text) const;
    // The account whose storage folder holds the object a download address
    // names; none for any other address.
    static std::optional<std::string> uploaderOf(const QString& text);
    // Removes every cached copy of the account's uploads, also those an
    // earlier version kept beside the others.
    void eraseCopiesOfAccount(const std::string& accountId) const;
    // The folder of the cache files (<user data directory>/Inkvane/images unless set).
    std::filesystem::path directory() const;
    void setDirectory(std::filesystem::path directory);

    static QString fileNameFor(const QString& text);

    using ImageCompletion = std::function<void(std::optional<QImage>)>;
    // The image at `url`: from its cache file when that holds a readable
    // image, else fetched and kept in the file (as JPEG at full quality, or
    // PNG when it has an alpha channel) for next time. Reading, decoding and writing happen off the main thread;
    // the completion runs on it, with nothing when neither has an image.
    void loadImage(const QUrl& url, ImageCompletion completion) const;

private:
    std::filesystem::path accountFolder(const std::string& accountId) const;

    std::filesystem::path directory_;
};

}  // namespace inkvane
