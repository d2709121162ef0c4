// Prints the measured figures of the cloud services and checks them
// against their targets; exits non-zero when a target is missed.
//
//   inkvane_cloud_bench [--files N]
#include "cloud/EmbeddedBackend.h"
#include "cloud/FirebaseApp.h"
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseImageManager.h"
#include "cloud/FirebaseStorageService.h"
#include "cloud/ImageCache.h"
#include "cloud/JpegCompressor.h"
#include "cloud/MemoryCredentialStore.h"
#include "cloud/RestClient.h"
#include "model/MemorySettingsStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace inkvane {
namespace {

// Counts the download-address requests passing through to the real storage.
class CountingStorage : public StorageService {
public:
    // Holds a reference only, so the wrapped storage must outlive this object.
    explicit CountingStorage(StorageService& inner) : inner_(inner) {}
    int downloadUrlRequests = 0;

    void upload(const StorageReference& reference, const QByteArray& bytes, const StorageMetadata& metadata,
                UploadMode mode, UploadCompletion completion) override
    {
        inner_.upload(reference, bytes, metadata, mode, std::move(completion));
    }
    void listAll(const StorageReference& folder, ListCompletion completion) override
    {
        inner_.listAll(folder, std::move(completion));
    }
    void downloadUrl(const StorageReference& reference, UrlCompletion completion) override
    {
        // Counted before the request is passed on, so a request that fails counts too.
        ++downloadUrlRequests;
        inner_.downloadUrl(reference, std::move(completion));
    }
    void deleteObject(const StorageReference& reference, ErrorCompletion completion) override
    {
        inner_.deleteObject(reference, std::move(completion));
    }

private:
    StorageService& inner_;
};

// A TCP relay that holds every chunk for a few milliseconds in each
// direction, as a real network path does; it runs on its own thread.
class DelayingRelay : public QObject {
public:
    // Starts the thread, moves this object to it and runs listen there, so the server and its
    // sockets belong to the relay's event loop. The blocking call returns after listen has
    // finished, which means port() is valid once the constructor is done. It must be made from
    // another thread, or it would deadlock.
    DelayingRelay(quint16 targetPort, int oneWayMilliseconds) : targetPort_(targetPort), delay_(oneWayMilliseconds)
    {
        thread_.start();
        moveToThread(&thread_);
        QMetaObject::invokeMethod(this, [this] { listen(); }, Qt::BlockingQueuedConnection);
    }
    ~DelayingRelay() override
    {
        // The server is destroyed on the thread it belongs to, while that thread's event loop
        // still runs, and its sockets go with it as its children. Only then may the loop be ended;
        // wait is needed because a QThread must not be destroyed while running.
        QMetaObject::invokeMethod(this, [this] { server_.reset(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    quint16 port() const { return port_; }

private:
    void listen()
    {
        server_ = std::make_unique<QTcpServer>();
        // No port is given, so the system picks a free one, which is read back on the next line.
        server_->listen(QHostAddress::LocalHost);
        port_ = server_->serverPort();
        QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* client = server_->nextPendingConnection()) {
                // A child of the client socket, so deleting the client after it disconnects also
                // deletes its upstream partner.
                auto* upstream = new QTcpSocket(client);
                forward(client, upstream);
                forward(upstream, client);
                QObject::connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
                QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
                upstream->connectToHost(QHostAddress::LocalHost, targetPort_);
            }
        });
    }
    void forward(QTcpSocket* from, QTcpSocket* to)
    {
        QObject::connect(from, &QTcpSocket::readyRead, to, [this, from, to] {
            // The bytes are taken at once and only their writing waits, so each chunk has its own
            // delay and does not hold up the next. With the target socket as context, a pending
            // write is dropped if that socket is destroyed first.
            QTimer::singleShot(delay_, to, [to, bytes = from->readAll()] { to->write(bytes); });
        });
    }

    QThread thread_;
    std::unique_ptr<QTcpServer> server_;
    quint16 targetPort_;
    int delay_;
    // Written once on the relay's thread, while the constructing thread is blocked, and only read
    // afterwards; that is why it needs no lock.
    quint16 port_ = 0;
};

// Number of missed targets so far; main turns it into the exit status.
int failures = 0;

void report(const char* figure, double milliseconds) { std::printf("%-64s %10.1f ms\n", figure, milliseconds); }

void check(bool met, const char* target)
{
    std::printf("  %s %s\n", met ? "met:   " : "MISSED:", target);
    failures += met ? 0 : 1;
}

template <typename Function>
double medianMilliseconds(int runs, Function function)
{
    // Needs at least one run. With nine runs the result is the sorted time at index 4; with an
    // even number it is the upper of the two middle ones.
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        function();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs the event loop until `start`'s completion has been called.
void awaitDone(const std::function<void(std::function<void()>)>& start)
{
    QEventLoop loop;
    // Covers a completion that is called inside start itself: quit has no effect on a loop that is
    // not yet running, so exec would then wait forever. There is no time limit, so start must see
    // to it that its completion is called.
    bool done = false;
    start([&] {
        done = true;
        loop.quit();
    });
    if (!done) {
        loop.exec();
    }
}

void benchmarkCompression(const QString& photo, const QString& scratch)
{
    std::puts("Compressing a 12-megapixel JPEG photograph for upload");
    const double fromFile = medianMilliseconds(9, [&] { FirebaseImageManager::compressedJpegDataFromFile(photo); });
    // The image is loaded inside the timed function, so the full decode is part of this figure.
    const double fullDecode = medianMilliseconds(3, [&] { FirebaseImageManager::compressedJpegData(QImage(photo)); });
    const auto output = scratch + QStringLiteral("/convert.jpg");
    // execute waits for the program to end, so the figure includes starting a process in each run.
    const double convert = medianMilliseconds(5, [&] {
        QProcess::execute(QStringLiteral("convert"), {photo, QStringLiteral("-resize"), QStringLiteral("400x400"),
                                                      QStringLiteral("-define"), QStringLiteral("jpeg:extent=50kb"), output});
    });
    const auto bytes = FirebaseImageManager::compressedJpegDataFromFile(photo);
    report("file -> upload bytes (decoded at the drawn size, median of 9)", fromFile);
    report("full decode, then drawn and compressed (median of 3)", fullDecode);
    report("ImageMagick convert -resize 400x400 -define jpeg:extent=50kb", convert);
    // A size of -1 means that the compression returned no data.
    std::printf("  upload size %lld bytes; ImageMagick's %lld bytes\n", static_cast<long long>(bytes ? bytes->size() : -1),
                static_cast<long long>(QFile(output).size()));
    check(fromFile <= 250.0, "at most 250 ms");
    check(fromFile < convert, "faster than ImageMagick in the same run");
}

// Count must be at least 1, as done is called by the last completion; main makes sure of this. The
// files are named from 1.jpeg upwards.
std::vector<StorageReference> uploadFiles(StorageService& storage, const StorageReference& folder, int count)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    const auto bytes = *JpegCompressor::encode(image, 0.8);
    std::vector<StorageReference> files;
    int remaining = count;
    awaitDone([&](std::function<void()> done) {
        for (int index = 1; index <= count; ++index) {
            files.push_back(folder.child(std::to_string(index) + ".jpeg"));
            storage.upload(files.back(), bytes, StorageMetadata{"image/jpeg", {}, {}, {}, 0},
                           StorageService::UploadMode::Replace, [&, done](auto, auto) {
                // The uploads run side by side and may finish in any order; the one that brings
                // the count to zero ends the wait. Their results are not looked at.
                if (--remaining == 0) {
                    done();
                }
            });
        }
    });
    return files;
}

struct ListingFigures {
    double sequential = 0;
    double firstListing = 0;
    double secondListing = 0;
    int firstRequests = 0;
    int secondRequests = 0;
    // Result of the last listing, kept as input for the download measurement.
    std::vector<FirebaseImageInfo> infos;
};

// Times the download-address requests of every file one after the other,
// then two listings of the folder starting with nothing remembered.
ListingFigures measureListing(const StorageReference& folder, const std::vector<StorageReference>& files)
{
    auto& storage = FirebaseStorageService::shared();
    ListingFigures figures;
    // Asks the storage directly, past the image manager, so these requests leave no remembered
    // address for the listing that follows.
    figures.sequential = medianMilliseconds(1, [&] {
        for (const auto& file : files) {
            awaitDone([&](std::function<void()> done) { storage.downloadUrl(file, [done](auto, auto) { done(); }); });
        }
    });
    CountingStorage counting(storage);
    // A new, empty store, so the first listing finds no remembered address and the second finds
    // what the first one saved.
    MemorySettingsStore settings;
    auto& images = FirebaseImageManager::shared();
    images.setStorage(&counting);
    images.setSettingsStore(&settings);
    auto listFolder = [&] {
        awaitDone([&](std::function<void()> done) {
            images.getImagesFromFolder(folder.fullPath(), [&, done](std::vector<FirebaseImageInfo> result) {
                figures.infos = std::move(result);
                done();
            });
        });
    };
    figures.firstListing = medianMilliseconds(1, listFolder);
    // Reads the count and sets it back to zero, so the second listing is counted on its own.
    figures.firstRequests = std::exchange(counting.downloadUrlRequests, 0);
    figures.secondListing = medianMilliseconds(1, listFolder);
    figures.secondRequests = counting.downloadUrlRequests;
    // The counting wrapper is a local, so the shared manager must be back on the real storage
    // before this returns.
    images.setStorage(&storage);
    return figures;
}

void reportListing(const char* where, const ListingFigures& figures, int fileCount)
{
    std::printf("%s\n", where);
    report("  download-address requests one after the other", figures.sequential);
    report("  getImagesFromFolder, nothing remembered (concurrent requests)", figures.firstListing);
    report("  getImagesFromFolder again (remembered addresses)", figures.secondListing);
    std::printf("  download-address requests: %d of %d files, then %d\n", figures.firstRequests, fileCount,
                figures.secondRequests);
}

void benchmarkListingsAndDownloads(int fileCount)
{
    std::printf("Image folder of %d files on an in-process inkvane-server\n", fileCount);
    QTemporaryDir data;
    EmbeddedBackend backend;
    backend.start(0, data.filePath(QStringLiteral("server")).toStdString());
    const auto direct = ServicesConfig::forLocalBackend(QStringLiteral("127.0.0.1"), backend.port(),
                                                        EmbeddedBackend::projectId, EmbeddedBackend::storageBucket);
    // Configured after the backend has started, as the configuration holds its port. Everything
    // below goes through the shared services set up here.
    FirebaseApp::configure(direct, std::make_unique<MemoryCredentialStore>());
    std::optional<AuthAccount> account;
    awaitDone([&](std::function<void()> done) {
        FirebaseAuthManager::shared().createAccount(QStringLiteral("bench@example.com"), QStringLiteral("secret-1"),
                                                    [&, done](auto created, auto) {
                                                        // Stored before done is called, because the folder
                                                        // path below is built from its uid.
                                                        account = created;
                                                        done();
                                                    });
    });
    auto& storage = FirebaseStorageService::shared();
    const auto folder = storage.reference().child("users/" + account->uid.toStdString() + "/images");
    const auto files = uploadFiles(storage, folder, fileCount);

    const auto onLoopback = measureListing(folder, files);
    reportListing("Straight over loopback (no network delay; bound by the CPU)", onLoopback, fileCount);

    // Delay in one direction. A request and its answer wait about 10 ms together, so 200 requests
    // one after the other spend about 2 seconds waiting.
    constexpr int oneWayDelay = 5;
    DelayingRelay relay(backend.port(), oneWayDelay);
    auto delayed = direct;
    // Only the storage address goes through the relay; the account, the folder and the uploaded
    // files stay the same, so the two measurements differ in the delay alone.
    delayed.storageBase = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(relay.port()));
    storage.configure(delayed);
    const auto overNetwork = measureListing(folder, files);
    // Back to the direct address, so that the downloads below do not pass through the relay.
    storage.configure(direct);
    reportListing("Through a relay adding 5 ms each way (a 10 ms round trip)", overNetwork, fileCount);
    // If the sequential requests take 2000 ms, the first listing may take 400 ms at most.
    check(overNetwork.firstListing * 5.0 <= overNetwork.sequential,
          "first listing at most 1/5 of the sequential requests (10 ms round trip)");
    check(onLoopback.secondRequests == 0 && overNetwork.secondRequests == 0,
          "second listing makes no download-address request");

    QTemporaryDir cache;
    // A new folder, so the first download finds no image in it.
    ImageCache::shared().setDirectory(cache.path().toStdString());
    auto download = [&] {
        awaitDone([&](std::function<void()> done) {
            FirebaseImageManager::shared().downloadImages(onLoopback.infos, [](int, int) {},
                                                          [done](std::vector<ImageDownload>) { done(); });
        });
    };
    // Has to run before the cached figure, since this single run fills the folder that the next
    // five read from.
    const double cold = medianMilliseconds(1, download);
    const double cached = medianMilliseconds(5, download);
    report("downloadImages over the network", cold);
    report("downloadImages, every image already in the cache (median of 5)", cached);
    // Client connections are dropped while the backend they lead to is still running.
    RestClient::clearConnectionCaches();
    backend.stop();
}

}  // namespace
}  // namespace inkvane

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Sends Qt's standard locations to test folders, so the run keeps out of the user's own
    // settings and caches.
    QStandardPaths::setTestModeEnabled(true);
    int fileCount = 200;
    const auto arguments = application.arguments();
    if (const auto at = arguments.indexOf(QStringLiteral("--files")); at >= 0 && at + 1 < arguments.size()) {
        // Text that is not a number becomes 0 and is raised to 1, as is a negative count. Without
        // a value after --files the default of 200 stays.
        fileCount = std::max(1, arguments[at + 1].toInt());
    }
    const QString photos = QStringLiteral(INKVANE_PHOTO_DIR);
    const QString photo = photos + QStringLiteral("/photo-12mp.jpg");
    if (!QFile::exists(photo)) {
        QProcess::execute(QStringLiteral("bash"), {QStringLiteral(INKVANE_FETCH_PHOTOS), photos});
    }
    QTemporaryDir scratch;
    // Checked again because fetching may have failed. In that case the compression targets are
    // skipped, not counted as missed, and the listing targets alone decide the exit status.
    if (QFile::exists(photo)) {
        inkvane::benchmarkCompression(photo, scratch.path());
    } else {
        std::puts("No photographs (fetch-photos.sh failed); compression not measured");
    }
    inkvane::benchmarkListingsAndDownloads(fileCount);
    return inkvane::failures == 0 ? 0 : 1;
}
