/*
 * Runs the storage service and the image manager against a real server that each test starts for
 * itself. The fixture creates an account before the test body, then builds the path of that
 * account's image folder from the new uid. The helpers wrap callback calls in await and hand back
 * tuples, so a test reads as a plain sequence of steps. The services are shared objects that
 * outlive a test, so state changed in one test, such as the page size or the current user, has to
 * be put back before the next.
 */
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/ImageCache.h"
#include "cloud/JpegCompressor.h"
#include "cloud/RestClient.h"
#include "model/MemorySettingsStore.h"
#include "tests/cloud/Await.h"
#include "tests/cloud/TestBackend.h"

#include <QNetworkReply>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inkvane {
namespace {

using testing::await;
using testing::TestBackend;
using Outcome = std::optional<CloudError>;

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto [account, error] = await<std::optional<AuthAccount>, std::optional<CloudError>>(
            [&](auto done) { FirebaseAuthManager::shared().createAccount("ann@example.com", "secret-1", done); });
        // A fatal failure here makes GoogleTest skip the test body, which could do nothing useful
        // without a uid.
        ASSERT_TRUE(account);
        uid = account->uid.toStdString();
        folder = storage.reference().child("users").child(uid).child("images");
    }
    // The service is shared by the whole process, so the page size of 2 set by the listing test
    // would otherwise carry over into later tests.
    void TearDown() override { storage.setListingPageSize(1000); }

    std::tuple<std::optional<StorageMetadata>, Outcome> upload(const StorageReference& reference, const QByteArray& bytes)
    {
        return await<std::optional<StorageMetadata>, Outcome>(
            [&](auto done) {
                // The content type given here is the one the first test expects to read back from
                // the metadata.
                storage.upload(reference, bytes, StorageMetadata{"image/jpeg", {}, {}, {}, 0},
                               StorageService::UploadMode::Replace, done);
            });
    }
    std::tuple<std::optional<QUrl>, Outcome> downloadUrl(const StorageReference& reference)
    {
        return await<std::optional<QUrl>, Outcome>([&](auto done) { storage.downloadUrl(reference, done); });
    }
    std::tuple<std::optional<StorageListResult>, Outcome> list(const StorageReference& reference)
    {
        return await<std::optional<StorageListResult>, Outcome>([&](auto done) { storage.listAll(reference, done); });
    }
    // Fetches an address without any sign-in, as a mail client would.
    static QByteArray fetchPublicly(const QUrl& url)
    {
        QNetworkReply* reply = RestClient::network().get(QNetworkRequest(url));
        testing::waitUntil([&] { return reply->isFinished(); });
        // Deletion is deferred to the event loop, so the reply can still be read in the next
        // statement.
        reply->deleteLater();
        // A failed request gives an empty array, which is how the deletion check recognises an
        // address that no longer serves.
        return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    }

    // Declared before the other members so that the server runs and the services are configured
    // before SetUp creates the account.
    TestBackend backend;
    FirebaseStorageService& storage = FirebaseStorageService::shared();
    std::string uid;
    StorageReference folder;
    // The encoded bytes are kept because the tests compare them exactly with what the server sends
    // back.
    QByteArray jpeg = [] {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        return *JpegCompressor::encode(image, 0.9);
    }();
};

TEST_F(StorageTest, UploadedObjectHasAPublicDownloadAddressUntilDeleted)
{
    const auto reference = folder.child("1.jpeg");
    const auto [metadata, error] = upload(reference, jpeg);
    ASSERT_FALSE(error) << error->message.toStdString();
    EXPECT_EQ(metadata->fullPath, reference.fullPath());
    EXPECT_EQ(metadata->name, "1.jpeg");
    EXPECT_EQ(metadata->contentType, "image/jpeg");

    const auto [url, urlError] = downloadUrl(reference);
    ASSERT_TRUE(url);
    // Signing out first shows that the address works without a session.
    FirebaseAuthManager::shared().signOut();
    EXPECT_EQ(fetchPublicly(*url), jpeg);

    // Configures the services afresh with a new credential store, then signs in to the account
    // SetUp created, because the delete below is made as its owner.
    backend.connect(std::make_unique<MemoryCredentialStore>());
    await<std::optional<AuthAccount>, std::optional<CloudError>>(
        [&](auto done) { FirebaseAuthManager::shared().signIn("ann@example.com", "secret-1", done); });
    const auto [deleted] = await<Outcome>([&](auto done) { storage.deleteObject(reference, done); });
    EXPECT_FALSE(deleted);
    // Both routes must be closed after the delete: asking for a new address reports not found, and
    // the address handed out earlier stops serving the bytes.
    const auto [gone, goneError] = downloadUrl(reference);
    EXPECT_FALSE(gone);
    ASSERT_TRUE(goneError);
    EXPECT_TRUE(goneError->isNotFound());
    EXPECT_TRUE(fetchPublicly(*url).isEmpty());
}

TEST_F(StorageTest, ListingFollowsEveryPageAndSeparatesSubFolders)
{
    // With a page size of 2, five images need at least three pages (2 + 2 + 1), so a listing that
    // stopped after the first page would return two names.
    for (int index = 1; index <= 5; ++index) {
        upload(folder.child(std::to_string(index) + ".jpeg"), jpeg);
    }
    // This object lies one level deeper, so it must show up as the prefix "nested" and not among
    // the items.
    upload(folder.child("nested/9.jpeg"), jpeg);
    storage.setListingPageSize(2);
    const auto [listing, error] = list(folder);
    ASSERT_FALSE(error) << error->message.toStdString();
    ASSERT_TRUE(listing);
    std::vector<std::string> names;
    for (const auto& item : listing->items) {
        names.push_back(item.name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"1.jpeg", "2.jpeg", "3.jpeg", "4.jpeg", "5.jpeg"}));
    ASSERT_EQ(listing->prefixes.size(), 1u);
    EXPECT_EQ(listing->prefixes[0].fullPath(), folder.child("nested").fullPath());
}

TEST_F(StorageTest, AnotherAccountsFolderIsRefused)
{
    // The path has the same shape as the account's own folder but a different user id, so only the
    // id can be the reason for the refusal.
    const auto foreign = storage.reference().child("users/someone-else/images/1.jpeg");
    const auto [metadata, error] = upload(foreign, jpeg);
    EXPECT_FALSE(metadata);
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->localizedDescription().isEmpty());
}

TEST_F(StorageTest, UploadedImagesAreListedAndDownloaded)
{
    QTemporaryDir cache;
    ImageCache::shared().setDirectory(cache.path().toStdString());
    MemorySettingsStore settings;
    auto& images = FirebaseImageManager::shared();
    images.setSettingsStore(&settings);
    // The record is filled in by hand with just the account's id; the TestBackend destructor
    // clears it again.
    FirebaseUser user;
    user.id = uid;
    FirebaseManager::shared().currentUser = user;
    for (const auto colour : {Qt::darkGreen, Qt::darkRed}) {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(colour);
        const auto [upload] = await<std::optional<FirebaseImageManager::SlotUpload>>(
            [&](auto done) { images.uploadImage(image, nullptr, done); });
        ASSERT_TRUE(upload);
    }
    const auto [infos] = await<std::vector<FirebaseImageInfo>>(
        [&](auto done) { images.getImagesFromFolder(folder.fullPath(), done); });
    // Two results also show that the second upload took a slot of its own and did not overwrite
    // the first.
    ASSERT_EQ(infos.size(), 2u);
    std::vector<std::pair<int, int>> progress;
    const auto [downloads] = await<std::vector<ImageDownload>>([&](auto done) {
        images.downloadImages(infos, [&](int finished, int total) { progress.emplace_back(finished, total); }, done);
    });
    ASSERT_EQ(downloads.size(), 2u);
    for (const auto& download : downloads) {
        ASSERT_TRUE(download.image);
        // The 300 x 200 source comes back at three quarters of its size, 225 x 150, with its 3:2
        // ratio kept.
        EXPECT_EQ(download.image->size(), QSize(225, 150));
    }
    EXPECT_EQ(progress.back(), std::make_pair(2, 2));
}

TEST_F(StorageTest, AStaleUserRecordNeverReplacesAnotherDevicesImage)
{
    auto& manager = FirebaseManager::shared();
    auto& images = FirebaseImageManager::shared();
    const auto [created, createError] = await<std::optional<FirebaseUser>, Outcome>(
        [&](auto done) { manager.createNewFirebaseUser(done); });
    ASSERT_TRUE(created);
    // A copy from before any upload is recorded; putting it back later plays the part of a device
    // that has not seen the change.
    const FirebaseUser stale = *created;

    // Another device uploads into slot 1 and records it.
    manager.currentUser = stale;
    const auto [first] = await<std::optional<FirebaseImageManager::SlotUpload>>(
        [&](auto done) { images.uploadJpegData(jpeg, nullptr, done); });
    ASSERT_TRUE(first);
    ASSERT_EQ(first->slot, 1);
    const auto [url, urlError] = downloadUrl(folder.child("1.jpeg"));
    ASSERT_TRUE(url);
    FirebaseUser recorded = stale;
    recorded.imageUploadDetails.push_back({1, url->toString().toStdString()});
    // await returns a one-element tuple here, and an empty error in it means the update succeeded.
    ASSERT_FALSE(std::get<0>(await<Outcome>([&](auto done) {
        manager.updateUserFields({{"imageUploadDetails", recorded.imageUploadDetailsFieldValue()}}, done);
    })));

    // This device still holds the record read before that.
    manager.currentUser = stale;
    // A different colour gives different bytes, so the comparison at the end can tell whether slot
    // 1 was overwritten.
    QImage other(16, 16, QImage::Format_RGB32);
    other.fill(Qt::yellow);
    const auto otherBytes = *JpegCompressor::encode(other, 0.9);
    const auto [second] = await<std::optional<FirebaseImageManager::SlotUpload>>(
        [&](auto done) { images.uploadJpegData(otherBytes, nullptr, done); });
    ASSERT_TRUE(second);
    // The stale record knows nothing of slot 1, so trusting it alone would choose 1 again; 2 shows
    // that the recorded upload was taken into account.
    EXPECT_EQ(second->slot, 2);
    EXPECT_EQ(fetchPublicly(*url), jpeg) << "the image every signature of slot 1 shows was replaced";
    ASSERT_TRUE(manager.currentUser);
    EXPECT_EQ(manager.currentUser->imageUploadDetails, recorded.imageUploadDetails) << "the record was read again";
}

}  // namespace
}  // namespace inkvane
