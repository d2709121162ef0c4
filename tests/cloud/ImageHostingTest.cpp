/*
 * Tests the path images take to and from hosted storage: listing a folder with remembered
 * addresses, downloading through a disk cache, and compressing and uploading into numbered slots.
 * The fixture points the shared image manager at fake storage, in-memory settings and a temporary
 * cache folder, while download bytes come from a local HTTP server that counts requests. The
 * manager reports through callbacks, so the helpers start a call and wait for its completion
 * before the test looks at results. The request counters are the main evidence: they show whether
 * an answer came from memory, from the cache or over the network. The manager, the cache, the
 * overlay host and the signed-in user are shared by the whole process, so they are set up or
 * cleared around each test.
 */
#include "cloud/FirebaseImageManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/ImageCache.h"
#include "cloud/JpegCompressor.h"
#include "cloud/LoadingOverlayHost.h"
#include "cloud/RestClient.h"
#include "core/FileText.h"
#include "model/MemorySettingsStore.h"
#include "tests/cloud/EventLoop.h"
#include "tests/cloud/FakeStorage.h"
#include "tests/cloud/HoldingProxy.h"
#include "tests/cloud/LogCapture.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

namespace inkvane {
namespace {

using testing::FakeStorage;
using testing::LogCapture;
using testing::waitUntil;

// The encoder's result is dereferenced without a check, so the image has to be one that it can
// encode, as this small solid square is.
QByteArray jpegOf(QColor color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    return *JpegCompressor::encode(image, 1.0);
}

// A dot in the middle of a transparent square, as the default icons are.
QByteArray transparentPng()
{
    // The format needs an alpha channel: with Format_RGB32 the transparent fill would be lost
    // before the image was saved.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // PNG is lossless, so a test can expect exactly black at (4, 4) and alpha 0 at (0, 0) after a
    // round trip.
    image.setPixelColor(4, 4, Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A plain HTTP server for image bytes, counting requests.
class ImageServer {
public:
    // The last part of the path selects the answer: "broken" gives status 200 with a body that
    // does not decode, "missing" gives 404, "transparent" gives the PNG, and other names give the
    // red JPEG.
    ImageServer()
    {
        server_.Get(R"(/img/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
            // Counted before the name is looked at, so requests that end in an error are included
            // in the total.
            ++requests;
            if (request.matches[1] == "broken") {
                response.set_content("not an image", "image/jpeg");
                return;
            }
            if (request.matches[1] == "missing") {
                response.status = 404;
                return;
            }
            if (request.matches[1] == "transparent") {
                response.set_content(transparentPng().toStdString(), "image/png");
                return;
            }
            response.set_content(image_.toStdString(), "image/jpeg");
        });
        // One request per connection, so stopping never waits for idle
        // keep-alive connections.
        server_.set_keep_alive_max_count(1);
        // Binding comes before the thread starts, so port_ is already set when a test calls url().
        // The system picks a free port, which keeps test runs from colliding.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // stop() makes the listening call return, and join() then waits for the thread. Both must
    // happen before the members go, as the handler uses image_ and requests, and destroying a
    // std::thread that is still joinable ends the program.
    ~ImageServer()
    {
        server_.stop();
        thread_.join();
    }
    QUrl url(const std::string& name) const
    {
        return QUrl(QString::fromStdString("http://127.0.0.1:" + std::to_string(port_) + "/img/" + name));
    }
    int port() const { return port_; }

    // Atomic because the handlers increment it on the server's threads while the test thread reads
    // it.
    std::atomic<int> requests{0};

private:
    QByteArray image_ = jpegOf(Qt::red);
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Records the order of overlay calls.
class RecordingOverlay : public LoadingOverlayHost {
public:
    // Keeps a reference, not a copy, so the vector has to outlive the last show or hide call.
    explicit RecordingOverlay(std::vector<std::string>& events) : events_(events) {}
    // Runs the continuation at once, without a window or an animation, so the recorded order is
    // the order in which the manager asked.
    void show(QObject*, std::function<void()> then) override
    {
        events_.push_back("show");
        then();
    }
    void hide(std::function<void()> then) override
    {
        events_.push_back("hide");
        then();
    }

private:
    std::vector<std::string>& events_;
};

// Fixture that gives each test its own storage, settings and cache folder. The manager itself is
// one shared object, so SetUp has to point it at the new members before a test uses it.
class ImageHostingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.setStorage(&storage);
        manager.setSettingsStore(&settings);
        // A new folder for each test keeps images cached by one test from answering the downloads
        // of another, which would upset the request counts.
        ImageCache::shared().setDirectory(cacheDirectory.path().toStdString());
    }
    // Clears what outlives the fixture. A user left signed in would make the next listing test use
    // that account's settings key instead of the plain "processedIdentifiers".
    void TearDown() override
    {
        LoadingOverlayHost::install(nullptr);
        FirebaseManager::shared().currentUser.reset();
    }

    // Uploads `image` for the user "u" whose record lists `usedSlots`; the
    // overlay's calls go to `events`.
    std::optional<FirebaseImageManager::SlotUpload> uploadForUser(const QImage& image,
                                                                  std::vector<ImageUploadDetail> usedSlots,
                                                                  std::vector<std::string>& events)
    {
        FirebaseUser user;
        user.id = "u";
        user.imageUploadDetails = std::move(usedSlots);
        // The user must be in place before the upload starts, because the folder and the list of
        // used slots come from this record.
        FirebaseManager::shared().currentUser = user;
        LoadingOverlayHost::install(std::make_unique<RecordingOverlay>(events));
        // Two levels of optional: the outer one tells whether the completion has run, the inner
        // one is the result it reported. An upload that failed therefore still ends the wait.
        std::optional<std::optional<FirebaseImageManager::SlotUpload>> reported;
        manager.uploadImage(image, nullptr, [&](auto upload) { reported = upload; });
        EXPECT_TRUE(waitUntil([&] { return reported.has_value(); }));
        // Flattens both levels, so a wait that ran out and an upload that reported nothing both
        // come back as nullopt; only the first also records a test failure.
        return reported.value_or(std::nullopt);
    }

    // Lists a folder and blocks until the completion has run. If it does not run in time, the
    // expectation fails and an empty list is returned, so a caller can go on without dereferencing
    // an empty optional.
    std::vector<FirebaseImageInfo> list(const std::string& folder)
    {
        std::optional<std::vector<FirebaseImageInfo>> result;
        manager.getImagesFromFolder(folder, [&](std::vector<FirebaseImageInfo> infos) { result = std::move(infos); });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(std::vector<FirebaseImageInfo>{});
    }

    // Downloads and blocks until the completion has run. Progress reports are collected only when
    // the caller passes a vector; with the default null pointer they are dropped.
    std::vector<ImageDownload> download(const std::vector<FirebaseImageInfo>& infos,
                                        std::vector<std::pair<int, int>>* progress = nullptr)
    {
        std::optional<std::vector<ImageDownload>> result;
        manager.downloadImages(
            infos, [&](int done, int total) { if (progress) progress->emplace_back(done, total); },
            [&](std::vector<ImageDownload> downloads) { result = std::move(downloads); });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(std::vector<ImageDownload>{});
    }

    FirebaseImageManager& manager = FirebaseImageManager::shared();
    FakeStorage storage;
    MemorySettingsStore settings;
    QTemporaryDir cacheDirectory;
};

// Keeps the order of the infos, since the listing tests check order as well as content.
std::vector<std::string> idsOf(const std::vector<FirebaseImageInfo>& infos)
{
    std::vector<std::string> ids;
    for (const auto& info : infos) {
        ids.push_back(info.id);
    }
    return ids;
}

TEST_F(ImageHostingTest, ListingAsksForUnknownAddressesAndRemembersThem)
{
    LogCapture log;
    // Three files are listed but only 1 and 3 have an address, so asking for 2.jpeg fails.
    storage.listing = FakeStorage::filesIn("users/u/images", {"1.jpeg", "2.jpeg", "3.jpeg"});
    // The listing also holds a subfolder, which must not show up among the images: the ids below
    // are those of files alone.
    storage.listing->prefixes.push_back(StorageReference().child("users/u/images/sub"));
    storage.urls["users/u/images/1.jpeg"] = QUrl("https://cdn/1");
    storage.urls["users/u/images/3.jpeg"] = QUrl("https://cdn/3");

    const auto first = list("users/u/images");
    EXPECT_EQ(idsOf(first), (std::vector<std::string>{"1.jpeg", "3.jpeg"}));
    // Nothing is remembered yet, so each of the three files costs a request, including the one
    // that fails.
    EXPECT_EQ(storage.downloadUrlRequests, 3);
    EXPECT_TRUE(log.containsPrefix("Error getting URL for item: 2.jpeg, "));

    // Only files whose address was found are stored, under their full path. 2.jpeg is left out, so
    // the next listing asks for it again.
    const auto stored = nlohmann::json::parse(*settings.binaryValue("processedIdentifiers"));
    EXPECT_EQ(stored, nlohmann::json::parse(R"([{"url": "https://cdn/1", "identifier": "users/u/images/1.jpeg"},
                                                {"url": "https://cdn/3", "identifier": "users/u/images/3.jpeg"}])"));

    // Remembered files come first and cost no request.
    storage.urls["users/u/images/2.jpeg"] = QUrl("https://cdn/2");
    // Reset so that the count covers the second listing alone: 1 and 3 come from memory, and one
    // request fetches 2, which is then last in the list.
    storage.downloadUrlRequests = 0;
    const auto second = list("users/u/images");
    EXPECT_EQ(idsOf(second), (std::vector<std::string>{"1.jpeg", "3.jpeg", "2.jpeg"}));
    EXPECT_EQ(storage.downloadUrlRequests, 1);

    storage.downloadUrlRequests = 0;
    // All three addresses are now remembered, so the listing needs no address request.
    const auto third = list("users/u/images");
    EXPECT_EQ(third.size(), 3u);
    EXPECT_EQ(storage.downloadUrlRequests, 0);
    EXPECT_EQ(third[0].url, QUrl("https://cdn/1"));
}

TEST_F(ImageHostingTest, SameFileNameInAnotherFolderIsNotMistakenForARememberedOne)
{
    // The remembered entry has the same file name in a different folder. A match on the name alone
    // would return the other user's address and make no request. With no user signed in, the key
    // has no account prefix.
    settings.setBinaryValue("processedIdentifiers",
                            R"([{"url": "https://cdn/other-user-1", "identifier": "users/other/images/1.jpeg"}])");
    storage.listing = FakeStorage::filesIn("users/u/images", {"1.jpeg"});
    storage.urls["users/u/images/1.jpeg"] = QUrl("https://cdn/mine-1");
    const auto infos = list("users/u/images");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].url, QUrl("https://cdn/mine-1"));
    EXPECT_EQ(storage.downloadUrlRequests, 1);
}

// Remembered addresses (with their tokens) belong to the account that
// listed them; the one value an earlier version kept for every account is
// dropped, as it only spares requests.
TEST_F(ImageHostingTest, RememberedAddressesAreKeptPerAccount)
{
    // Seeds the shared key with an address for the very file that is listed below. The two
    // addresses differ, so the result shows whether the old value was used.
    settings.setBinaryValue("processedIdentifiers",
                            R"([{"url": "https://cdn/old", "identifier": "users/u/images/1.jpeg"}])");
    FirebaseUser user;
    user.id = "u";
    FirebaseManager::shared().currentUser = user;
    storage.listing = FakeStorage::filesIn("users/u/images", {"1.jpeg"});
    storage.urls["users/u/images/1.jpeg"] = QUrl("https://cdn/1");
    ASSERT_EQ(list("users/u/images").at(0).url, QUrl("https://cdn/1"));
    EXPECT_FALSE(settings.contains("processedIdentifiers"));
    ASSERT_TRUE(settings.binaryValue("accounts/u/processedIdentifiers"));
    EXPECT_NE(settings.binaryValue("accounts/u/processedIdentifiers")->find("https://cdn/1"), std::string::npos);

    // The second account lists the same folder and file, so only a separate memory for each
    // account explains the new request.
    user.id = "v";
    FirebaseManager::shared().currentUser = user;
    storage.downloadUrlRequests = 0;
    list("users/u/images");
    EXPECT_EQ(storage.downloadUrlRequests, 1) << "another account remembers nothing of the first";
}

TEST_F(ImageHostingTest, UnreadableMemoryCountsAsEmpty)
{
    // The first bad form: the key holds text where binary data is expected.
    settings.setTextValue("processedIdentifiers", "not binary");
    storage.listing = FakeStorage::filesIn("icons", {"a.jpeg"});
    storage.urls["icons/a.jpeg"] = QUrl("https://cdn/a");
    EXPECT_EQ(list("icons").size(), 1u);
    // The second bad form: binary data that is not valid JSON. It replaces what the first listing
    // stored, so the single request below shows that nothing was remembered.
    settings.setBinaryValue("processedIdentifiers", "{broken");
    storage.downloadUrlRequests = 0;
    EXPECT_EQ(list("icons").size(), 1u);
    EXPECT_EQ(storage.downloadUrlRequests, 1);
}

TEST_F(ImageHostingTest, FailedListingCompletesEmptyAndAnEmptyAnswerDoesNotComplete)
{
    LogCapture log;
    // With an error the completion still runs, with an empty list, so the waiting helper can be
    // used here.
    storage.listingError = CloudError::local("PERMISSION_DENIED", "Denied.");
    EXPECT_TRUE(list("icons").empty());
    EXPECT_TRUE(log.contains("Error in listing files: Denied."));

    storage.listingError.reset();
    storage.listing.reset();
    // Here neither a listing nor an error comes back and the completion is expected not to run.
    // The helper list() would wait in vain, so the manager is called directly and the log line
    // marks the end of the work.
    bool completed = false;
    manager.getImagesFromFolder("icons", [&](std::vector<FirebaseImageInfo>) { completed = true; });
    EXPECT_TRUE(waitUntil([&] { return log.contains("Error getImagesFromFolder: error was nil but result was also nil"); }));
    // Runs the event loop a little longer, so that a completion arriving just after the log line
    // would still be noticed.
    QTest::qWait(20);
    EXPECT_FALSE(completed);
}

TEST_F(ImageHostingTest, DownloadsFillTheCacheAndReuseIt)
{
    ImageServer server;
    const std::vector<FirebaseImageInfo> infos{{"1.jpeg", server.url("1")}, {"2.jpeg", server.url("2")}};
    std::vector<std::pair<int, int>> progress;
    const auto first = download(infos, &progress);
    ASSERT_EQ(first.size(), 2u);
    for (const auto& item : first) {
        EXPECT_TRUE(item.image && !item.error);
    }
    // Progress counts finished downloads, not a particular image, so the pairs are the same
    // whichever of the two ends first.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    EXPECT_EQ(server.requests, 2);
    // The cache file is found from the text of the image's address, not from its id.
    EXPECT_TRUE(std::filesystem::exists(ImageCache::shared().cacheFileURL(infos[0].url.toString())));

    const auto second = download(infos);
    EXPECT_EQ(second.size(), 2u);
    EXPECT_EQ(server.requests, 2) << "cached images are not fetched again";
}

TEST_F(ImageHostingTest, ATransparentImageStaysTransparentInTheCache)
{
    ImageServer server;
    const FirebaseImageInfo info{"icon.png", server.url("transparent")};
    // The first download fills the cache and the second reads from it. The count of one request
    // proves that the checked pixels come from the cached copy; a cache kept as JPEG would have
    // lost the alpha channel.
    download({info});
    const auto cached = download({info});
    ASSERT_EQ(server.requests, 1);
    ASSERT_TRUE(cached.at(0).image);
    EXPECT_EQ(cached[0].image->pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(cached[0].image->pixelColor(4, 4), QColor(Qt::black));
}

TEST_F(ImageHostingTest, CorruptCacheFileIsFetchedAgainAndOverwritten)
{
    ImageServer server;
    const FirebaseImageInfo info{"1.jpeg", server.url("1")};
    const auto cacheFile = ImageCache::shared().cacheFileURL(info.url.toString());
    // Puts undecodable bytes exactly where the cache will look for this address.
    FileText::writeAtomically(cacheFile, "garbage");
    const auto result = download({info});
    ASSERT_EQ(result.size(), 1u);
    EXPECT_TRUE(result[0].image);
    // One request shows that the bad file was not accepted as a hit. Decoding the file afterwards
    // shows that the fetched image took its place, so the next download need not repeat this.
    EXPECT_EQ(server.requests, 1);
    QImage cached;
    EXPECT_TRUE(cached.loadFromData(QByteArray::fromStdString(FileText::read(cacheFile))));
}

TEST_F(ImageHostingTest, ImagesThatCannotBeHadCarryTheDownloadError)
{
    ImageServer server;
    // Three ways to fail: a body that does not decode, a 404 status, and a port where no server is
    // expected. Each gives an entry with an error instead of being dropped, and all three carry
    // the same domain and code.
    const auto result = download({{"b", server.url("broken")}, {"m", server.url("missing")},
                                  {"x", QUrl("http://127.0.0.1:1/none")}});
    ASSERT_EQ(result.size(), 3u);
    for (const auto& item : result) {
        EXPECT_FALSE(item.image);
        ASSERT_TRUE(item.error);
        EXPECT_EQ(item.error->domain, "ImageDownloadError");
        EXPECT_EQ(item.error->code, -1);
    }
}

TEST_F(ImageHostingTest, StalledDownloadFailsAfterTheTransferTimeout)
{
    ImageServer server;
    const testing::HoldingProxy stalled(server.port());
    // The timeout is one setting for the whole process, so the usual value is kept for putting
    // back.
    const auto usual = RestClient::transferTimeout();
    RestClient::setTransferTimeout(std::chrono::milliseconds(300));
    std::optional<std::vector<ImageDownload>> result;
    manager.downloadImages({{"s", stalled.url("/img/stalled")}}, [](int, int) {},
                           [&](std::vector<ImageDownload> downloads) { result = std::move(downloads); });
    // The wait of 5000 ms is far longer than the timeout of 300 ms, so a slow machine does not
    // fail the test.
    const bool completed = waitUntil([&] { return result.has_value(); }, 5000);
    // Restored before the assertions, because a failing ASSERT leaves the test at once and later
    // tests would then run with the short timeout.
    RestClient::setTransferTimeout(usual);
    ASSERT_TRUE(completed) << "a stalled download never ends";
    ASSERT_EQ(result->size(), 1u);
    EXPECT_FALSE(result->front().image);
    EXPECT_TRUE(result->front().error);
}

TEST_F(ImageHostingTest, EmptyDownloadCompletesAtOnceWithoutProgress)
{
    std::vector<std::pair<int, int>> progress;
    // With nothing to fetch, no single download can trigger the completion, so the empty list
    // needs a completion of its own.
    EXPECT_TRUE(download({}, &progress).empty());
    EXPECT_TRUE(progress.empty());
}

QImage filled(QColor colour)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST_F(ImageHostingTest, UploadTakesTheFirstFreeSlotUnderTheOverlayAndLogsBeforeCompleting)
{
    std::vector<std::string> events;
    LogCapture log;
    // Slots 1, 2 and 4 are used, so the gap at 3 is chosen rather than 5, the number after the
    // highest.
    const auto upload = uploadForUser(filled(Qt::blue), {{1, "https://x.test/1"}, {2, "https://x.test/2"},
                                                         {4, "https://x.test/4"}}, events);
    // Added after the helper has returned. The list thus holds the overlay calls made up to then,
    // followed by whether the success line was in the log by that time.
    events.push_back(log.contains("Upload successful") ? "completion after log" : "completion");
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->slot, 3);
    EXPECT_EQ(upload->metadata.fullPath, "users/u/images/3.jpeg");
    EXPECT_EQ(upload->metadata.contentType, "image/jpeg");
    EXPECT_EQ(events, (std::vector<std::string>{"show", "hide", "completion after log"}));
}

TEST_F(ImageHostingTest, SlotTakenSinceTheRecordWasReadIsLeftAloneForTheNextFreeOne)
{
    // The record passed below lists no used slots, while the storage already holds files 1 and 2.
    // The upload must find this out by itself: it tries 1, then 2, and ends at 3 with both files
    // unchanged.
    storage.uploaded["users/u/images/1.jpeg"] = "another device's image";
    storage.uploaded["users/u/images/2.jpeg"] = "the CLI's image";
    std::vector<std::string> events;
    const auto upload = uploadForUser(filled(Qt::green), {}, events);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->slot, 3);
    EXPECT_EQ(storage.uploaded["users/u/images/1.jpeg"], "another device's image");
    EXPECT_EQ(storage.uploaded["users/u/images/2.jpeg"], "the CLI's image");
    EXPECT_EQ(events, (std::vector<std::string>{"show", "hide"})) << "one overlay covers every attempt";
}

TEST_F(ImageHostingTest, ImageThatCannotBeCompressedIsNeverUploaded)
{
    std::vector<std::string> events;
    LoadingOverlayHost::install(std::make_unique<RecordingOverlay>(events));
    LogCapture log;
    bool completed = false;
    // A null image cannot be encoded. The completion does not run in this case, so the test waits
    // for the log line instead.
    manager.uploadImage(QImage(), nullptr, [&](auto) { completed = true; });
    EXPECT_TRUE(waitUntil([&] { return log.contains("Could not convert image to Data"); }));
    QTest::qWait(20);
    EXPECT_FALSE(completed);
    // No overlay call at all means that compression is over before the overlay is asked for, so a
    // failure there leaves nothing to hide.
    EXPECT_TRUE(events.empty());
}

TEST_F(ImageHostingTest, ScreenLeftWhileTheImageIsCompressedGetsNothingShownOverIt)
{
    FirebaseUser user;
    user.id = "u";
    FirebaseManager::shared().currentUser = user;
    std::vector<std::string> events;
    LoadingOverlayHost::install(std::make_unique<RecordingOverlay>(events));
    LogCapture log;
    auto* screen = new QObject;
    bool completed = false;
    manager.uploadImage(filled(Qt::red), screen, [&](auto) { completed = true; });
    // Deleted before the event loop runs again, so the screen is already gone when the compressed
    // image comes back. The upload has to notice this before it shows the overlay or stores
    // anything.
    delete screen;

    EXPECT_TRUE(waitUntil([&] { return log.contains("Upload dropped: its screen has closed"); }));
    QTest::qWait(20);
    EXPECT_TRUE(events.empty()) << "the overlay was asked to cover a screen that is gone";
    EXPECT_TRUE(storage.uploaded.empty());
    EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace inkvane
