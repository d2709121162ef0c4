/*
 * Fetches images by address through two caches. loadImage looks in the memory cache first, then
 * asks the network manager, which consults its disk cache; finishFetch decodes the bytes in the
 * background, stores the result in memory and answers the caller. A failed fetch or decode is not
 * remembered, so the next request for that address tries again.
 */
#include "app/editor/ImageDownloader.h"

#include "cloud/BackgroundTask.h"
#include "cloud/RestClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QStandardPaths>

namespace inkvane {
namespace {

// Decoded images are costed in kilobytes; about 64 MB are kept.
constexpr qsizetype memoryBudgetKilobytes = 64 * 1024;

qsizetype costOf(const QImage& image)
{
    // An image under one kilobyte still costs 1, so tiny images count towards the budget; 400
    // bytes would otherwise divide down to 0.
    return std::max<qsizetype>(1, image.sizeInBytes() / 1024);
}

}  // namespace

ImageDownloader& ImageDownloader::shared()
{
    // The first call needs an existing application object, which becomes the parent and destroys
    // this instance with itself.
    static auto* instance = new ImageDownloader;
    return *instance;
}

ImageDownloader::ImageDownloader()
    : QObject(QCoreApplication::instance())
    , network_(new QNetworkAccessManager(this))
    , memory_(memoryBudgetKilobytes)
{
    auto* disk = new QNetworkDiskCache(this);
    disk->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                            + QStringLiteral("/logo-images"));
    network_->setCache(disk);
}

void ImageDownloader::loadImage(const QUrl& url, QObject* receiver, Completion completion)
{
    if (const QImage* held = memory_.object(url.toString())) {
        // On a memory hit the completion runs before loadImage returns, so callers must be ready
        // for it by then.
        completion(*held);
        return;
    }
    QNetworkRequest request = RestClient::networkRequest(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // Logos are fetched now and then; an idle connection kept open would
    // only hold up the embedded backend when it stops.
    request.setRawHeader("Connection", "close");
    QNetworkReply* reply = network_->get(request);
    QPointer<QObject> guard(receiver);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, guard, completion = std::move(completion)] {
        // The reply is still emitting its signal here, so its deletion is left to the event loop.
        reply->deleteLater();
        if (guard)
            finishFetch(url, reply->readAll(), reply->error() == QNetworkReply::NoError, guard, completion);
    });
}

void ImageDownloader::finishFetch(const QUrl& url, const QByteArray& bytes, bool ok, QObject* receiver,
                                  Completion completion)
{
    if (!ok) {
        completion(std::nullopt);
        return;
    }
    QPointer<QObject> guard(receiver);
    runInBackground([bytes] { return QImage::fromData(bytes); },
                    [this, url, guard, completion = std::move(completion)](const QImage& image) {
                        // Stored before the receiver is checked, so a finished decode serves later
                        // requests even if this receiver is gone. The cache owns its copy and may
                        // drop it at once when it exceeds the budget, so the completion uses the
                        // local image.
                        if (!image.isNull())
                            memory_.insert(url.toString(), new QImage(image), costOf(image));
                        if (guard)
                            completion(image.isNull() ? std::nullopt : std::optional<QImage>(image));
                    });
}

}  // namespace inkvane
