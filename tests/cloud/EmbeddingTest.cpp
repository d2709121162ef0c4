// Images put into a signature for recipients: fetched through the image
// cache from a real inkvane-server (and from files), drawn at twice the
// size the signature shows them at, PNG where they are transparent.
#include "cloud/EmbeddedBackend.h"
#include "cloud/FirebaseAuthManager.h"
#include "cloud/ImageCache.h"
#include "cloud/ImageEmbedder.h"
#include "cloud/JpegCompressor.h"
#include "tests/cloud/Await.h"
#include "tests/cloud/TestBackend.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inkvane {
namespace {

using testing::await;
using Outcome = std::optional<CloudError>;

// The image a data: URL holds, and its type.
std::pair<QImage, QString> decodeDataUrl(const std::string& url)
{
    // For "data:image/png;base64,AAAA" the part before the semicolon is "data:image/png"; dropping
    // its first five characters leaves "image/png". What follows the comma is the base64 text.
    // Bytes that are no image give a null QImage, whose size then fails the caller's check.
    const QString text = QString::fromStdString(url);
    const QString type = text.section(QLatin1Char(';'), 0, 0).mid(5);
    const QByteArray bytes = QByteArray::fromBase64(text.section(QLatin1Char(','), 1).toLatin1());
    return {QImage::fromData(bytes), type};
}

// The fixture has no backend of its own, because only one test needs a server: a test that calls
// uploadedImage must create a TestBackend first.
class EmbeddingTest : public ::testing::Test {
protected:
    // Members are initialised before the constructor body runs, so cache_ already exists here
    // although it is declared last.
    EmbeddingTest() { ImageCache::shared().setDirectory(cache_.filePath("images").toStdString()); }

    // Signs up and uploads an image; its public download address.
    std::string uploadedImage(const QSize& size)
    {
        const auto [account, error] = await<std::optional<AuthAccount>, Outcome>(
            [&](auto done) { FirebaseAuthManager::shared().createAccount("eve@example.com", "secret-1", done); });
        EXPECT_TRUE(account);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        StorageService& storage = FirebaseStorageService::shared();
        // The path lies under the new account's own uid, so the sign-up has to come first.
        const StorageReference reference =
            storage.reference().child("users/" + account->uid.toStdString() + "/images/1.jpeg");
        await<std::optional<StorageMetadata>, Outcome>([&](auto done) {
            storage.upload(reference, *JpegCompressor::encode(image, 0.9), StorageMetadata{"image/jpeg", {}, {}, {}, 0},
                           StorageService::UploadMode::Replace, done);
        });
        const auto [url, urlError] = await<std::optional<QUrl>, Outcome>([&](auto done) { storage.downloadUrl(reference, done); });
        // Fully encoded, so that percent-escapes in the object's address survive in the string. A
        // failed lookup gives an empty string.
        return url ? url->toString(QUrl::FullyEncoded).toStdString() : std::string();
    }

    std::string transparentIconFile()
    {
        // The format has an alpha channel and PNG keeps it, so the icon is still transparent when
        // read back. It is returned as a file: address, which covers the way in that needs no
        // server.
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        const QString path = cache_.filePath("icon.png");
        EXPECT_TRUE(icon.save(path));
        return QUrl::fromLocalFile(path).toString().toStdString();
    }

    static ImageEmbedder::Result embed(const Signature& signature, ImageEmbedder::Scope scope)
    {
        const auto [result] = await<ImageEmbedder::Result>(
            [&](auto done) { ImageEmbedder::embed(signature, scope, done); });
        return result;
    }

    QTemporaryDir cache_;
};

TEST_F(EmbeddingTest, ImagesAreDrawnAtTwiceTheirShownSizeAsJpegOrTransparentPng)
{
    testing::TestBackend backend;
    Signature signature;
    signature.logoUrl = uploadedImage(QSize(300, 200));
    signature.logoSize = 90;
    SignatureEntry icon;
    icon.iconUrl = transparentIconFile();
    icon.iconSize = 24;
    SignatureEntry wide;
    wide.iconUrl = signature.logoUrl;
    // Far wider than the embedder draws: the shown width is limited to widestDrawnImage and then
    // multiplied by pixelDensity.
    wide.iconSize = 5000;
    signature.entries = {icon, wide};

    const ImageEmbedder::Result result = embed(signature, ImageEmbedder::Scope::allImages);

    EXPECT_TRUE(result.failed.isEmpty()) << result.failed.join(", ").toStdString();
    const auto [logo, logoType] = decodeDataUrl(*result.signature.logoUrl);
    EXPECT_EQ(logoType, "image/jpeg");
    // Shown 90 wide and drawn at twice that gives 180; the 300 by 200 original keeps its
    // proportions, so the height is 180 * 200 / 300 = 120.
    EXPECT_EQ(logo.size(), QSize(180, 120));
    const auto [drawnIcon, iconType] = decodeDataUrl(*result.signature.entries[0].iconUrl);
    EXPECT_EQ(iconType, "image/png");
    // Twice the shown 24, not the 64 pixels of the file.
    EXPECT_EQ(drawnIcon.size(), QSize(48, 48));
    EXPECT_EQ(qAlpha(drawnIcon.pixel(10, 10)), 0) << "transparency survives";
    const auto [capped, cappedType] = decodeDataUrl(*result.signature.entries[1].iconUrl);
    EXPECT_EQ(capped.width(), ImageEmbedder::widestDrawnImage * ImageEmbedder::pixelDensity);
}

TEST_F(EmbeddingTest, OnlyUnreachableImagesWhenAskedAndFailuresStayLinked)
{
    Signature signature;
    signature.logoUrl = "https://example.com/public-logo.png";
    signature.logoSize = 80;
    SignatureEntry local;
    local.iconUrl = transparentIconFile();
    local.iconSize = 16;
    SignatureEntry missing;
    // A loopback address means nothing to a recipient, so embedding is tried. Normally nothing
    // listens on port 9, so the fetch fails.
    missing.iconUrl = "http://127.0.0.1:9/missing.png";
    missing.iconSize = 16;
    signature.entries = {local, missing};

    const ImageEmbedder::Result result = embed(signature, ImageEmbedder::Scope::unreachableImages);

    EXPECT_EQ(result.signature.logoUrl, signature.logoUrl) << "a public image stays linked";
    // Searching backwards from position 0 can only match at the start, so this is a starts-with
    // check.
    EXPECT_EQ(result.signature.entries[0].iconUrl->rfind("data:image/png;base64,", 0), 0U);
    // A failed image keeps its original address and is named in failed, so the rest of the
    // signature can still be used.
    EXPECT_EQ(result.signature.entries[1].iconUrl, missing.iconUrl);
    EXPECT_EQ(result.failed, QStringList{"http://127.0.0.1:9/missing.png"});
}

TEST(EmbeddedBackend, DownloadAddressesNameThePublicUrlWhileRequestsStayLocal)
{
    // Declared before the backend and therefore destroyed after it, so the folder outlives the
    // server that works in it.
    QTemporaryDir data;
    EmbeddedBackend backend;
    // The backend is given the public address here, and the client configuration gets the same one
    // below. The port is read from the backend after the start, because 0 lets the system choose
    // it.
    backend.start(0, data.path().toStdString(), QUrl("https://images.example.com/inkvane/"));
    ServicesConfig config = ServicesConfig::forLocalBackend(QStringLiteral("127.0.0.1"), backend.port(),
                                                            QString::fromLatin1(EmbeddedBackend::projectId),
                                                            QString::fromLatin1(EmbeddedBackend::storageBucket));
    config.publicUrl = QUrl("https://images.example.com/inkvane/");
    FirebaseApp::configure(config, std::make_unique<MemoryCredentialStore>());
    const auto [account, error] = await<std::optional<AuthAccount>, Outcome>(
        [&](auto done) { FirebaseAuthManager::shared().createAccount("pat@example.com", "secret-1", done); });
    ASSERT_TRUE(account);
    StorageService& storage = FirebaseStorageService::shared();
    const StorageReference reference = storage.reference().child("users/" + account->uid.toStdString() + "/images/1.jpeg");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::gray);
    // The public host is only an example name, so the upload can succeed only by going to the
    // local port.
    await<std::optional<StorageMetadata>, Outcome>([&](auto done) {
        storage.upload(reference, *JpegCompressor::encode(image, 0.9), StorageMetadata{"image/jpeg", {}, {}, {}, 0},
                           StorageService::UploadMode::Replace, done);
    });

    const auto [url, urlError] = await<std::optional<QUrl>, Outcome>([&](auto done) { storage.downloadUrl(reference, done); });

    ASSERT_TRUE(url);
    // The path of the public address, /inkvane/, is kept in front of the storage path, as a server
    // published under a subfolder needs.
    EXPECT_TRUE(url->toString().startsWith("https://images.example.com/inkvane/v0/b/inkvane.appspot.com/o/"))
        << url->toString().toStdString();
    // The cached connections are shared and would outlive the local backend, so they are dropped
    // before it is destroyed.
    RestClient::clearConnectionCaches();
}

}  // namespace
}  // namespace inkvane
