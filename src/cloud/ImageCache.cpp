#include "ImageCache.h"

#include <QStandardPaths>
#include <QUrl>

namespace inkvane {
namespace {

// Besides letters, digits and "-._~", which are never encoded.
const QByteArray hostAllowedPunctuation = "!$&'()*+,:;=[]";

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

void ImageCache::setDirectory(std::filesystem::path directory) { directory_ = std::move(directory); }

}  // namespace inkvane
