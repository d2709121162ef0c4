#include "ImageCache.h"

#include "FileText.h"
#include "JpegCompressor.h"

#include <QStandardPaths>
#include <QUrl>

namespace inkvane {
namespace {

// Besides letters, digits and "-._~", which are never encoded.
const QByteArray hostAllowedPunctuation = "!$&'()*+,:;=[]";

std::optional<QImage> decoded(const QByteArray& bytes)
{
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes)) {
        return std::nullopt;
    }
    return image;
}

void store(const QImage& image, const std::filesystem::path& file)
{
    const auto bytes = JpegCompressor::encode(image, 1.0);
    if (!bytes) {
        return;
    }
    try {
        std::filesystem::create_directories(file.parent_path());
        FileText::writeAtomically(file, bytes->toStdString());
    } catch (const std::exception&) {
    }
}

}  // namespace

ImageCache& ImageCache::shared()
{
    static ImageCache instance;
    return instance;
}

QString ImageCache::fileNameFor(const QString& text)
{
    const QByteArray encoded = QUrl::toPercentEncoding(text, hostAllowedPunctuation);
    return encoded.isEmpty() ? text : QString::fromLatin1(encoded);
}

std::filesystem::path ImageCache::cacheFileURL(const QString& text) const
{
    return directory() / fileNameFor(text).toStdString();
}

std::filesystem::path ImageCache::directory() const
{
    if (!directory_.empty()) {
        return directory_;
    }
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString())
        / "Inkvane" / "images";
}

std::optional<QImage> ImageCache::readImage(const std::filesystem::path& file)
{
    try {
        return decoded(QByteArray::fromStdString(FileText::read(file)));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

std::optional<QImage> ImageCache::decodeAndStore(const QByteArray& bytes, const std::filesystem::path& file)
{
    auto image = decoded(bytes);
    if (image) {
        store(*image, file);
    }
    return image;
}

void ImageCache::setDirectory(std::filesystem::path directory) { directory_ = std::move(directory); }

}  // namespace inkvane
