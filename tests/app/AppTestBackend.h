#pragma once

#include "FirebaseApp.h"
#include "FirebaseAuthManager.h"
#include "FirebaseImageManager.h"
#include "FirebaseManager.h"
#include "FirebaseStorageService.h"
#include "InkvaneServer.h"
#include "MemoryCredentialStore.h"
#include "RestClient.h"
#include "ServerCommandLine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace inkvane::testing {

// A real inkvane-server on a free loopback port with its data in a
// temporary folder, the cloud services pointed at it, and the account
// steps the screens' tests start from.
class AppTestBackend {
public:
    AppTestBackend()
    {
        ServerOptions options;
        options.dataDirectory = dataDirectory_.path().toStdString();
        server_ = std::make_unique<InkvaneServer>(options);
        server_->start();
        config_ = ServicesConfig::forLocalBackend(QStringLiteral("127.0.0.1"), server_->port(),
                                                  QString::fromStdString(options.projectId),
                                                  QString::fromStdString(options.bucket));
        FirebaseApp::configure(config_, std::make_unique<MemoryCredentialStore>());
        FirebaseManager::shared().setStorage(&FirebaseStorageService::shared());
        FirebaseImageManager::shared().setStorage(&FirebaseStorageService::shared());
    }
    ~AppTestBackend()
    {
        FirebaseManager::shared().currentUser.reset();
        FirebaseManager::shared().signOutObservers.clear();
        FirebaseApp::configure(config_, std::make_unique<MemoryCredentialStore>());
        // Closed connections let the server stop without waiting out its
        // keep-alive time.
        RestClient::clearConnectionCaches();
        QTest::qWait(20);
        server_->stop();
    }

    const ServicesConfig& config() const { return config_; }

    // A new account with its user document, signed in and current.
    void signUp(const QString& email, const QString& password = QStringLiteral("secret-password"))
    {
        bool done = false;
        FirebaseAuthManager::shared().createAccount(email, password, [&](auto, auto error) {
            EXPECT_FALSE(error) << error->message.toStdString();
            FirebaseManager::shared().createNewFirebaseUser([&](auto user, auto) {
                FirebaseManager::shared().currentUser = user;
                done = true;
            });
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    }

    void makeAdministrator(const std::string& email)
    {
        std::vector<std::string> arguments{"inkvane-server", "admin", "grant", email, "--data",
                                           dataDirectory_.path().toStdString(), "--quiet"};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        EXPECT_EQ(ServerCommandLine::run(static_cast<int>(argv.size()), argv.data()), 0);
        bool done = false;
        FirebaseManager::shared().fetchCurrentUser([&](auto, auto) { done = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    }

    template <typename Call>
    std::optional<CloudError> awaitError(Call call)
    {
        std::optional<CloudError> reported;
        bool done = false;
        call([&](const std::optional<CloudError>& error) {
            reported = error;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return reported;
    }

    std::vector<Signature> storedSignatures()
    {
        std::vector<Signature> stored;
        bool done = false;
        FirebaseManager::shared().getSignatures([&](auto list, auto) {
            stored = list.value_or(std::vector<Signature>{});
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return stored;
    }

private:
    QTemporaryDir dataDirectory_;
    std::unique_ptr<InkvaneServer> server_;
    ServicesConfig config_;
};

}  // namespace inkvane::testing
