/*
 * Loads images through a disk cache. A load works out the cache file from the address, tries to
 * read it on a background thread, and on a miss fetches the address, decodes the bytes in the
 * background and stores the image for the next load. The address alone decides the file: uploads
 * of an account go to that account's folder, other images to the cache directory itself. Because
 * file names can be decoded back into addresses, an account's copies can also be found among those
 * other images when they are erased.
 */
#include "cloud/ImageCache.h"

#include "cloud/BackgroundTask.h"
#include "cloud/JpegCompressor.h"
#include "cloud/RestClient.h"
#include "core/FileText.h"
#include "model/AccountSettingsKeys.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStandardPaths>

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

std::optional<QByteArray> pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return std::nullopt;
    }
    return bytes;
}

// Opaque images are kept as JPEG at full quality. An image with an alpha
// channel (the default icons are PNGs on a transparent ground) is kept as
// PNG: JPEG has no transparency and would fill it black.
void store(const QImage& image, const std::filesystem::path& file)
{
    const auto bytes = image.hasAlphaChannel() ? pngOf(image) : JpegCompressor::encode(image, 1.0);
    if (!bytes) {
        return;
    }
    // The folder may not exist yet, for instance on an account's first image. Failures are
    // swallowed because the caller already holds the decoded image and can go on without the file.
    try {
        std::filesystem::create_directories(file.parent_path());
        FileText::writeAtomically(file, bytes->toStdString());
    } catch (const std::exception&) {
    }
}

// The image in a cache file; nothing when it is missing or unreadable.
std::optional<QImage> readImage(const std::filesystem::path& file)
{
    try {
        return decoded(QByteArray::fromStdString(FileText::read(file)));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

// Decodes fetched bytes and keeps the image in the cache file. A file that
// cannot be written only costs a fetch next time.
std::optional<QImage> decodeAndStore(const QByteArray& bytes, const std::filesystem::path& file)
{
    auto image = decoded(bytes);
    // Only bytes that decode as an image reach the cache, so an error page sent with a success
    // status is not kept.
    if (image) {
        store(*image, file);
    }
    return image;
}

void fetchIntoFile(const QUrl& url, const std::filesystem::path& file, ImageCache::ImageCompletion completion)
{
    QNetworkReply* reply = RestClient::network().get(RestClient::networkRequest(url));
    // The reply is also the context object, so the connection ends with it. It is released by
    // deleteLater because its own signal is still being delivered here.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, file, completion = std::move(completion)] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            completion(std::nullopt);
            return;
        }
        // The bytes are read here, before the task starts, so the background thread does not touch
        // the reply.
        runInBackground([bytes = reply->readAll(), file] { return decodeAndStore(bytes, file); }, completion);
    });
}

}  // namespace

ImageCache& ImageCache::shared()
{
    static ImageCache instance;
    return instance;
}

// A slash is not among the allowed characters, so a/b becomes a%2Fb and stays one path component.
// A percent sign becomes %25, so decoding once gives back exactly the address, even one that was
// itself encoded; eraseCopiesOfAccount relies on this.
QString ImageCache::fileNameFor(const QString& text)
{
    const QByteArray encoded = QUrl::toPercentEncoding(text, hostAllowedPunctuation);
    return encoded.isEmpty() ? text : QString::fromLatin1(encoded);
}

// The name follows the spelling of `text`. loadImage passes the fully encoded URL, so a caller
// looking for the file of a loaded image has to pass the same form.
std::filesystem::path ImageCache::cacheFileURL(const QString& text) const
{
    const std::string name = fileNameFor(text).toStdString();
    if (const auto uploader = uploaderOf(text)) {
        return accountFolder(*uploader) / name;
    }
    return directory() / name;
}

// A download address is ".../v0/b/<bucket>/o/<object path, percent-encoded>".
std::optional<std::string> ImageCache::uploaderOf(const QString& text)
{
    // The path is kept encoded so that the slashes inside the object path stay %2F and the pattern
    // sees one last segment. For /v0/b/x/o/users%2Fu1%2Fimages%2F1.jpeg that segment decodes to
    // users, u1, images and 1.jpeg, which gives u1. At least three parts are needed, so users/u1
    // alone gives nothing.
    const QString path = QUrl(text).path(QUrl::FullyEncoded);
    static const QRegularExpression downloadPath(QStringLiteral("^/v0/b/[^/]+/o/([^/]+)$"));
    const QRegularExpressionMatch match = downloadPath.match(path);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QStringList parts = QUrl::fromPercentEncoding(match.captured(1).toUtf8()).split(QLatin1Char('/'));
    if (parts.size() < 3 || parts[0] != QLatin1String("users") || parts[1].isEmpty()) {
        return std::nullopt;
    }
    return parts[1].toStdString();
}

std::filesystem::path ImageCache::accountFolder(const std::string& accountId) const
{
    return directory() / "users" / AccountSettingsKeys::encodedId(accountId);
}

// Works in two steps: the account's own folder goes as a whole, then files lying directly in the
// cache directory are matched by the address their name decodes to. A folder that does not exist
// is no error.
void ImageCache::eraseCopiesOfAccount(const std::string& accountId) const
{
    std::error_code ignored;
    std::filesystem::remove_all(accountFolder(accountId), ignored);
    for (const auto& entry : std::filesystem::directory_iterator(directory(), ignored)) {
        const QString address = QUrl::fromPercentEncoding(QByteArray::fromStdString(entry.path().filename().string()));
        if (entry.is_regular_file(ignored) && uploaderOf(address) == accountId) {
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

std::filesystem::path ImageCache::directory() const
{
    if (!directory_.empty()) {
        return directory_;
    }
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString())
        / "Inkvane" / "images";
}

void ImageCache::loadImage(const QUrl& url, ImageCompletion completion) const
{
    // The path is settled before any work starts, and the callbacks do not use the cache object. A
    // later setDirectory therefore does not move a load under way.
    const auto file = cacheFileURL(url.toString(QUrl::FullyEncoded));
    runInBackground([file] { return readImage(file); },
                    [url, file, completion = std::move(completion)](std::optional<QImage> image) {
                        if (image) {
                            completion(std::move(image));
                        } else {
                            // A damaged cache file also ends up here, and a successful fetch
                            // replaces it.
                            fetchIntoFile(url, file, completion);
                        }
                    });
}

void ImageCache::setDirectory(std::filesystem::path directory) { directory_ = std::move(directory); }

}  // namespace inkvane
