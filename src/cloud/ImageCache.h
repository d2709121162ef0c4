#pragma once

#include <QString>

#include <filesystem>

namespace inkvane {

// Where downloaded images are cached: one JPEG file per address in the
// user's data directory, named by the address percent-encoded with the
// characters allowed in host names, so the name is one path component.
class ImageCache {
public:
    static ImageCache& shared();

    std::filesystem::path cacheFileURL(const QString& text) const;
    // The folder of the cache files (AppDataLocation unless set).
    std::filesystem::path directory() const;
    void setDirectory(std::filesystem::path directory);

    static QString fileNameFor(const QString& text);

private:
    std::filesystem::path directory_;
};

}  // namespace inkvane
