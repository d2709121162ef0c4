#include "EntryIconLoader.h"

#include "BackgroundTask.h"
#include "FileText.h"
#include "ImageCache.h"
#include "JpegCompressor.h"
#include "RestClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

#include <filesystem>

namespace inkvane {
namespace {

std::optional<QImage> decoded(const QByteArray& bytes)
{
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes))
        return std::nullopt;
    return image;
}

std::optional<QImage> readCacheFile(const std::filesystem::path& file)
{
    try {
        return decoded(QByteArray::fromStdString(FileText::read(file)));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

// A cache file that cannot be written only costs a fetch next time.
void writeCacheFile(const QImage& image, const std::filesystem::path& file)
{
    const auto bytes = JpegCompressor::encode(image, 1.0);
    if (!bytes)
        return;
    try {
        std::filesystem::create_directories(file.parent_path());
        FileText::writeAtomically(file, bytes->toStdString());
    } catch (const std::exception&) {
    }
}

std::filesystem::path cacheFileFor(const QString& iconUrl)
{
    return ImageCache::shared().cacheFileURL(QUrl(iconUrl).toString(QUrl::FullyEncoded));
}

}  // namespace

bool EntryIconLoader::isLoadable(const QString& iconUrl)
{
    return !iconUrl.isEmpty() && QUrl(iconUrl, QUrl::StrictMode).isValid();
}

void EntryIconLoader::load(const QString& iconUrl, QObject* receiver, Completion completion)
{
    QPointer<QObject> guard(receiver);
    runInBackground([file = cacheFileFor(iconUrl)] { return readCacheFile(file); },
                    [iconUrl, guard, completion = std::move(completion)](std::optional<QImage> cached) {
                        if (!guard)
                            return;
                        if (cached)
                            completion(std::move(cached));
                        else
                            fetch(iconUrl, guard, completion);
                    });
}

void EntryIconLoader::fetch(const QString& iconUrl, QObject* receiver, Completion completion)
{
    QNetworkReply* reply = RestClient::network().get(QNetworkRequest(QUrl(iconUrl)));
    QPointer<QObject> guard(receiver);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, iconUrl, guard, completion] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            if (guard)
                completion(std::nullopt);
            return;
        }
        runInBackground(
            [bytes = reply->readAll(), file = cacheFileFor(iconUrl)] {
                auto image = decoded(bytes);
                if (image)
                    writeCacheFile(*image, file);
                return image;
            },
            [guard, completion](std::optional<QImage> image) {
                if (guard)
                    completion(std::move(image));
            });
    });
}

}  // namespace inkvane
