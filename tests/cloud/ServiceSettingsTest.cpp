/*
 * Exercises the settings side of the cloud layer: choosing a backend from files and environment
 * variables, turning service answers into errors, naming cached images, joining storage paths and
 * keeping values in an ini file. Configuration is merged from a first file, a second file that
 * overrides it, and the emulator variables. The tests that write files do so in temporary
 * directories, and the stores are opened a second time to show that values outlive the call that
 * wrote them.
 */
#include "cloud/CloudError.h"
#include "cloud/ImageCache.h"
#include "cloud/QtSettingsStore.h"
#include "cloud/ServicesConfig.h"
#include "cloud/StorageReference.h"
#include "model/LocalSignatureStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace inkvane {
namespace {

class ServicesConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment belongs to the whole process and loadFrom reads it, so a variable set in
        // the developer's shell would otherwise change the results.
        for (const auto* name : variables) {
            unsetenv(name);
        }
    }
    // Clearing again afterwards keeps variables set by one test from reaching later tests in the
    // same process.
    void TearDown() override { SetUp(); }

    std::filesystem::path write(const std::string& name, const std::string& text)
    {
        const auto path = std::filesystem::path(directory.path().toStdString()) / name;
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the path is handed to loadFrom.
        std::ofstream(path) << text;
        return path;
    }

    static constexpr const char* variables[] = {"FIREBASE_AUTH_EMULATOR_HOST", "FIRESTORE_EMULATOR_HOST",
                                                "FIREBASE_STORAGE_EMULATOR_HOST"};
    QTemporaryDir directory;
};

TEST_F(ServicesConfigTest, WithoutFileOrVariablesTheEmbeddedBackendIsUsed)
{
    // A path that does not exist counts as no file and raises no error.
    const auto config = ServicesConfig::loadFrom(std::filesystem::path("/nonexistent/services.json"), std::nullopt);
    EXPECT_FALSE(config.hosted);
}

TEST_F(ServicesConfigTest, ThePublicUrlOfTheEmbeddedBackendIsAWebAddress)
{
    const auto good = write("good.json", R"({"publicUrl": "https://images.example.com/inkvane"})");
    const auto config = ServicesConfig::loadFrom(good, std::nullopt);
    EXPECT_FALSE(config.hosted) << "a public address alone still runs the embedded backend";
    EXPECT_EQ(config.publicUrl, QUrl("https://images.example.com/inkvane"));

    const auto bad = write("bad.json", R"({"publicUrl": "ftp://images.example.com"})");
    // The second file normally overrides the first, but a rejected value leaves the earlier one
    // standing instead of clearing it.
    EXPECT_TRUE(ServicesConfig::loadFrom(good, bad).publicUrl == QUrl("https://images.example.com/inkvane"))
        << "an address that is not http or https is ignored";
    // With no earlier value to fall back on, the rejected address leaves the field empty.
    EXPECT_TRUE(ServicesConfig::loadFrom(bad, std::nullopt).publicUrl.isEmpty());
    const auto port = write("port.json", R"({"embeddedBackendPort": 5001})");
    EXPECT_FALSE(ServicesConfig::loadFrom(port, std::nullopt).hosted) << "only a file that names a project selects it";
}

TEST_F(ServicesConfigTest, HostedProjectUsesThePublicHosts)
{
    const auto shipped = write("services.json", R"({"apiKey": "K", "projectId": "p", "storageBucket": "p.appspot.com"})");
    const auto user = write("user.json", R"({"storageBucket": "other-bucket", "embeddedBackendPort": 5000})");
    // Files are merged field by field. The second replaces the bucket and adds a port, while
    // apiKey and projectId still come from the first, as the addresses below show.
    const auto config = ServicesConfig::loadFrom(shipped, user);
    EXPECT_TRUE(config.hosted);
    EXPECT_EQ(config.embeddedBackendPort, 5000);
    EXPECT_EQ(config.identityToolkitUrl("accounts:signUp").toString(),
              "https://identitytoolkit.googleapis.com/v1/accounts:signUp?key=K");
    EXPECT_EQ(config.secureTokenUrl().toString(), "https://securetoken.googleapis.com/v1/token?key=K");
    // The slash in the document path stays a separator, while the space becomes %20. FullyEncoded
    // is requested because the default form of toString() may show the space decoded.
    EXPECT_EQ(config.firestoreDocumentsUrl("users/u 1").toString(QUrl::FullyEncoded),
              "https://firestore.googleapis.com/v1/projects/p/databases/(default)/documents/users/u%201");
    EXPECT_EQ(config.storageObjectsUrl().toString(), "https://firebasestorage.googleapis.com/v0/b/other-bucket/o");
}

TEST_F(ServicesConfigTest, EmulatorVariablesPointEachServiceAtALocalBackend)
{
    setenv("FIREBASE_AUTH_EMULATOR_HOST", "127.0.0.1:9099", 1);
    setenv("FIRESTORE_EMULATOR_HOST", "localhost:8080", 1);
    setenv("FIREBASE_STORAGE_EMULATOR_HOST", "127.0.0.1:9199", 1);
    // With no file at all, the variables alone switch to hosted mode, and defaults fill in the
    // key, project and bucket seen in the addresses below.
    const auto config = ServicesConfig::loadFrom(std::nullopt, std::nullopt);
    EXPECT_TRUE(config.hosted);
    // For the two auth services the public host name moves into the path, which lets one local
    // port serve both. Firestore and storage simply have their host replaced.
    EXPECT_EQ(config.identityToolkitUrl("accounts:delete").toString(),
              "http://127.0.0.1:9099/identitytoolkit.googleapis.com/v1/accounts:delete?key=inkvane-local");
    EXPECT_EQ(config.secureTokenUrl().toString(),
              "http://127.0.0.1:9099/securetoken.googleapis.com/v1/token?key=inkvane-local");
    EXPECT_EQ(config.firestoreDocumentsUrl("users").toString(),
              "http://localhost:8080/v1/projects/inkvane/databases/(default)/documents/users");
    EXPECT_EQ(config.storageObjectsUrl().toString(), "http://127.0.0.1:9199/v0/b/inkvane.appspot.com/o");
}

TEST_F(ServicesConfigTest, UnreadableFileIsSkipped)
{
    const auto broken = write("services.json", "{not json");
    // A file that cannot be parsed is treated like an absent one, so startup falls back to the
    // embedded backend.
    EXPECT_FALSE(ServicesConfig::loadFrom(broken, std::nullopt).hosted);
}

struct ErrorCase {
    int status;
    const char* body;
    const char* code;
    const char* message;
};

class CloudErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CloudErrorTest, CarriesTheServiceCodeAndAReadableMessage)
{
    // The third argument is the transport's own error text, used when the body offers no message.
    const auto error = CloudError::fromResponse(GetParam().status, GetParam().body, QStringLiteral("transport"));
    EXPECT_EQ(error.code.toStdString(), GetParam().code);
    EXPECT_EQ(error.localizedDescription().toStdString(), GetParam().message);
    EXPECT_EQ(error.httpStatus, GetParam().status);
}

// The rows cover the different places a code can come from. EMAIL_EXISTS is the message itself,
// and WEAK_PASSWORD is the part before " : "; both get a readable text in place of the raw one. A
// status field such as NOT_FOUND supplies the code while the message is kept as it is. A 403
// without that field still gives PERMISSION_DENIED, and a body that is not JSON gives UNAVAILABLE
// with the transport text.
INSTANTIATE_TEST_SUITE_P(
    Bodies, CloudErrorTest,
    ::testing::Values(
        ErrorCase{400, R"({"error":{"code":400,"message":"EMAIL_EXISTS"}})", "EMAIL_EXISTS",
                  "The email address is already in use by another account."},
        ErrorCase{400, R"({"error":{"code":400,"message":"WEAK_PASSWORD : Password should be at least 6 characters"}})",
                  "WEAK_PASSWORD", "The password must be 6 characters long or more."},
        ErrorCase{404, R"({"error":{"code":404,"message":"Document users/x not found.","status":"NOT_FOUND"}})",
                  "NOT_FOUND", "Document users/x not found."},
        ErrorCase{403, R"({"error":{"code":403,"message":"Permission denied."}})", "PERMISSION_DENIED",
                  "Permission denied."},
        ErrorCase{500, "<html>oops</html>", "UNAVAILABLE", "transport"}));

TEST(CloudErrorTest, NoAnswerIsANetworkError)
{
    // Status 0 with an empty body stands for a request that got no HTTP answer. It must not look
    // like a missing document, which callers can test for with isNotFound().
    const auto error = CloudError::fromResponse(0, {}, QStringLiteral("Connection refused"));
    EXPECT_EQ(error.code, "NETWORK_ERROR");
    EXPECT_TRUE(error.message.contains("Connection refused"));
    EXPECT_FALSE(error.isNotFound());
}

struct CacheNameCase {
    const char* text;
    const char* name;
};

class ImageCacheNameTest : public ::testing::TestWithParam<CacheNameCase> {};

TEST_P(ImageCacheNameTest, IsOnePercentEncodedPathComponent)
{
    EXPECT_EQ(ImageCache::fileNameFor(QString::fromUtf8(GetParam().text)).toStdString(), GetParam().name);
    // The same name must end the full path, so no slash from the address may survive as a
    // directory separator.
    EXPECT_EQ(ImageCache::shared().cacheFileURL(QString::fromUtf8(GetParam().text)).filename(), GetParam().name);
}

// Slashes and question marks are encoded, and so is the percent sign itself: %2F in the address
// becomes %252F, which keeps it distinct from a plain slash. The second row lists punctuation that
// stays as it is, and the third shows é encoded as its two UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ImageCacheNameTest,
    ::testing::Values(
        CacheNameCase{"http://127.0.0.1:9199/v0/b/bucket/o/users%2Fu%2Fimages%2F1.jpeg?alt=media&token=a-b",
                      "http:%2F%2F127.0.0.1:9199%2Fv0%2Fb%2Fbucket%2Fo%2Fusers%252Fu%252Fimages%252F1.jpeg%3Falt=media&token=a-b"},
        CacheNameCase{"!$&'()*+,-.:;=[]_~", "!$&'()*+,-.:;=[]_~"},
        CacheNameCase{"a b#\xc3\xa9\"<>", "a%20b%23%C3%A9%22%3C%3E"}));

TEST(ImageCacheAccountTest, AnAccountsUploadsAreKeptInItsOwnFolderAndGoWithIt)
{
    // The uploader is the decoded segment after users/ in a storage object path that has a further
    // part below it. A path that ends at the account, or a similar path on an ordinary web
    // address, gives none. The first three rows are used again by index below, so their order
    // matters.
    const struct {
        const char* address;
        std::optional<std::string> uploader;
    } cases[] = {
        {"http://127.0.0.1:9199/v0/b/bucket/o/users%2Fu1%2Fimages%2F1.jpeg?alt=media&token=t", "u1"},
        {"https://h.example/v0/b/b/o/users%2F..%2Fimages%2F1.jpeg", ".."},
        {"http://127.0.0.1:9199/v0/b/bucket/o/icons%2Fphone.png?alt=media", std::nullopt},
        {"http://127.0.0.1:9199/v0/b/bucket/o/users%2Fu1?alt=media", std::nullopt},
        {"https://example.com/users/u1/images/1.jpeg", std::nullopt},
        {"not an address", std::nullopt},
    };
    for (const auto& example : cases)
        EXPECT_EQ(ImageCache::uploaderOf(QString::fromUtf8(example.address)), example.uploader) << example.address;

    QTemporaryDir directory;
    ImageCache cache;
    cache.setDirectory(directory.path().toStdString());
    const QString mine = QString::fromUtf8(cases[0].address);
    const QString icon = QString::fromUtf8(cases[2].address);
    const QString escaping = QString::fromUtf8(cases[1].address);
    EXPECT_EQ(cache.cacheFileURL(mine).parent_path(), cache.directory() / "users" / "u1");
    // Used as it stands, ".." would lead out of the users folder, so its dots are encoded although
    // dots in ordinary file names are kept.
    EXPECT_EQ(cache.cacheFileURL(escaping).parent_path(), cache.directory() / "users" / "%2E%2E");

    const auto touch = [](const std::filesystem::path& file) {
        // An ofstream does not create missing directories, and the account's folder does not exist
        // yet.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    };
    touch(cache.cacheFileURL(mine));
    touch(cache.cacheFileURL(icon));
    // A copy may also lie directly in the cache directory under its flat name, outside the
    // account's folder, and erasing the account must find it there too.
    const std::filesystem::path earlierVersionsCopy = cache.directory() / ImageCache::fileNameFor(mine).toStdString();
    touch(earlierVersionsCopy);
    cache.eraseCopiesOfAccount("u1");
    EXPECT_FALSE(std::filesystem::exists(cache.cacheFileURL(mine)));
    EXPECT_FALSE(std::filesystem::exists(earlierVersionsCopy));
    // The icon has no uploader, so removing an account leaves it in place.
    EXPECT_TRUE(std::filesystem::exists(cache.cacheFileURL(icon)));
}

TEST(StorageReferenceTest, ChildPathsAndNames)
{
    const StorageReference root;
    EXPECT_EQ(root.fullPath(), "");
    EXPECT_EQ(root.name(), "");
    // Joining puts one slash between the parts and collapses extra ones: "users/u1" and
    // "/images//3.jpeg" give "users/u1/images/3.jpeg".
    const auto image = root.child("users/u1").child("/images//3.jpeg");
    EXPECT_EQ(image.fullPath(), "users/u1/images/3.jpeg");
    EXPECT_EQ(image.name(), "3.jpeg");
    EXPECT_EQ(root.child("icons").name(), "icons");
}

TEST(QtSettingsStoreTest, BinaryValuesPersistAndTextIsNotBinary)
{
    QTemporaryDir directory;
    const auto file = directory.filePath("settings.ini");
    {
        // The inner scope destroys this store before the file is opened again, so the checks below
        // cannot lean on the object that wrote the values.
        QtSettingsStore store(file);
        // The explicit length carries the value past its embedded zero: 13 characters of JSON, the
        // zero, the x and the literal's own terminator make 16. Built without a length, the string
        // would stop after 13.
        store.setBinaryValue("processedIdentifiers", std::string("[{\"url\":\"u\"}]\0x", 16));
        store.settings().setValue("text", QStringLiteral("plain"));
        store.setBinaryValue("old", "bytes");
        store.moveValue("old", "new");
    }
    QtSettingsStore reopened(file);
    EXPECT_EQ(reopened.binaryValue("processedIdentifiers"), std::string("[{\"url\":\"u\"}]\0x", 16));
    EXPECT_TRUE(reopened.contains("text"));
    // The key exists, but its value was stored as text, so the binary getter returns an empty
    // optional instead of converting it.
    EXPECT_FALSE(reopened.binaryValue("text"));
    EXPECT_FALSE(reopened.contains("old"));
    EXPECT_EQ(reopened.binaryValue("new"), "bytes");
}

TEST(QtSettingsStoreTest, KeepsTheLocalSignatureList)
{
    QTemporaryDir directory;
    QtSettingsStore store(directory.filePath("settings.ini"));
    LocalSignatureStore local(store);
    const auto signature = Signature::makeBlank("https://example.com/logo.png");
    local.upsertLocalSignature(signature);
    // The first store is still open here, so the saved list must be visible to a second store on
    // the same path without closing the first.
    QtSettingsStore reopened(directory.filePath("settings.ini"));
    const auto loaded = LocalSignatureStore(reopened).loadLocalSignatures();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].id, signature.id);
}

}  // namespace
}  // namespace inkvane
