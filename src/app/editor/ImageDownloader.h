#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace inkvane {

// Loads images by address through a disk cache (HTTP caching rules, in the
// user's cache folder) and keeps recently decoded ones in memory. Results
// come back on the main thread; a receiver that is gone by then is skipped.
class ImageDownloader : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(std::optional<QImage>)>;

    static ImageDownloader& shared();

    // Answers from memory at once when it can; otherwise fetches and
    // decodes off the main thread. No image when the fetch or the decoding
    // fails.
    void loadImage(const QUrl& url, QObject* receiver, Completion completion);

private:
    ImageDownloader();
    void finishFetch(const QUrl& url, const QByteArray& bytes, bool ok, QObject* receiver, Completion completion);

    QNetworkAccessManager* network_;
    QCache<QString, QImage> memory_;
};

}  // namespace inkvane
