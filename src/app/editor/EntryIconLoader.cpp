#include "EntryIconLoader.h"

#include "BackgroundTask.h"
#include "ImageCache.h"
#include "RestClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

#include <filesystem>

namespace inkvane {
namespace {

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
    runInBackground([file = cacheFileFor(iconUrl)] { return ImageCache::readImage(file); },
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
            [bytes = reply->readAll(), file = cacheFileFor(iconUrl)] { return ImageCache::decodeAndStore(bytes, file); },
            [guard, completion](std::optional<QImage> image) {
                if (guard)
                    completion(std::move(image));
            });
    });
}

}  // namespace inkvane
