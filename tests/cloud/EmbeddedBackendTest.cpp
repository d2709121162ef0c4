/*
 * Starts the embedded backend through FirebaseApp and checks what a first start offers: seeded
 * templates and a placeholder logo, or, when the starter content cannot be read, a working server
 * and a stated problem. Each test calls start with a resources folder and then reads the templates
 * as a newly signed-up account, through the ordinary client calls. The services used are shared by
 * the whole process, so the fixture's destructor takes them down again.
 */
#include "cloud/FirebaseApp.h"
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/MemoryCredentialStore.h"
#include "cloud/RestClient.h"
#include "core/AppConfig.h"
#include "core/FileText.h"
#include "tests/cloud/Await.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

namespace inkvane {
namespace {

using testing::await;

const std::filesystem::path shippedResources = std::filesystem::path(INKVANE_SOURCE_DIR) / "resources";

// The application's embedded backend, started as start-up starts it, on a
// free port with its data in a temporary folder.
class EmbeddedBackendTest : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the backend is shut down while its data
    // folder still exists. The client's cached connections are closed before the server they lead
    // to.
    ~EmbeddedBackendTest() override
    {
        FirebaseManager::shared().currentUser.reset();
        RestClient::clearConnectionCaches();
        FirebaseApp::shutDown();
    }

    void start(const std::filesystem::path& resources)
    {
        // Port 0 lets the system pick a free port. The real addresses are known only from the
        // returned configuration, so the client can be configured only after the start.
        config = FirebaseApp::startEmbeddedBackend(0, dataFolder.path().toStdString(), resources);
        FirebaseApp::configure(config, std::make_unique<MemoryCredentialStore>());
    }

    std::vector<Signature> templatesSeenByANewAccount()
    {
        const auto [account, error] = await<std::optional<AuthAccount>, std::optional<CloudError>>([](auto done) {
            FirebaseAuthManager::shared().createAccount(QStringLiteral("new@example.com"), QStringLiteral("secret-1"),
                                                        done);
        });
        EXPECT_TRUE(account);
        const auto [user, userError] = await<std::optional<FirebaseUser>, std::optional<CloudError>>(
            [](auto done) { FirebaseManager::shared().createNewFirebaseUser(done); });
        FirebaseManager::shared().currentUser = user;
        const auto [templates, listError] = await<std::optional<std::vector<Signature>>, std::optional<CloudError>>(
            [](auto done) { FirebaseManager::shared().getTemplateSignatures(done); });
        EXPECT_FALSE(listError);
        // An empty list stands for a failure too; the expectation above tells the two apart.
        return templates.value_or(std::vector<Signature>{});
    }

    QTemporaryDir dataFolder;
    ServicesConfig config;
};

TEST_F(EmbeddedBackendTest, SeedsTheStarterContentOnFirstStartAndANewSignatureShowsItsLogoOffline)
{
    start(shippedResources);
    EXPECT_FALSE(FirebaseApp::starterContentProblem());
    // A lower bound, so adding templates to the resources does not break the test.
    EXPECT_GE(templatesSeenByANewAccount().size(), 12u);

    const std::string placeholder = FirebaseApp::placeholderLogoUrl();
    const std::string base = config.storageBase.toString().toStdString();
    ASSERT_TRUE(placeholder.starts_with(base + "/v0/b/")) << placeholder;
    httplib::Client client(base);
    const auto logo = client.Get(placeholder.substr(base.size()));
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->status, 200);
    EXPECT_TRUE(logo->body.starts_with("\x89PNG"));
}

TEST_F(EmbeddedBackendTest, ServesOnWithoutStarterContentItCannotReadAndSaysWhy)
{
    QTemporaryDir resources;
    const std::filesystem::path templates = resources.filePath(QStringLiteral("templates")).toStdString();
    std::filesystem::create_directories(templates);
    // The JSON stops before the value of "id", so it cannot be parsed. The file name is expected
    // in the reported problem.
    FileText::writeAtomically(templates / "broken.json", "{\"id\": ");
    start(resources.path().toStdString());

    const auto problem = FirebaseApp::starterContentProblem();
    ASSERT_TRUE(problem);
    EXPECT_THAT(problem->toStdString(), ::testing::HasSubstr("broken.json"));
    EXPECT_TRUE(templatesSeenByANewAccount().empty());
    // Without seeded content there is no logo on the backend to point to, so the configured
    // address is used.
    EXPECT_EQ(FirebaseApp::placeholderLogoUrl(), AppConfig::load().placeholderLogoUrl);
}

}  // namespace
}  // namespace inkvane
