#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <filesystem>
#include <optional>

namespace inkvane {

// Where downloaded images are cached: one JPEG file per address in the
// user's data directory, named by the address percent-encoded with the
// characters allowed in host names, so the name is one path component.
class ImageCache {
public:
    static ImageCache& shared();

    std::filesystem::path cacheFileURL(const QString& text) const;
    // The folder of the cache files (<user data directory>/Inkvane/images unless set).
    std::filesystem::path directory() const;
    void setDirectory(std::filesystem::path directory);

    static QString fileNameFor(const QString& text);

    // The image in a cache file; nothing when it is missing or unreadable.
    // Safe on any thread.
    static std::optional<QImage> readImage(const std::filesystem::path& file);
    // Decodes fetched bytes and keeps the image in the cache file; nothing
    // when the bytes are no image. A file that cannot be written only costs
    // a fetch next time. Safe on any thread.
    static std::optional<QImage> decodeAndStore(const QByteArray& bytes, const std::filesystem::path& file);

private:
    std::filesystem::path directory_;
};

}  // namespace inkvane
