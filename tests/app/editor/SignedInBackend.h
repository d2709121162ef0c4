#pragma once

#include "FirebaseApp.h"
#include "FirebaseAuthManager.h"
#include "FirebaseImageManager.h"
#include "FirebaseManager.h"
#include "FirebaseStorageService.h"
#include "InkvaneServer.h"
#include "MemoryCredentialStore.h"
#include "RestClient.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace inkvane::testing {

// A real inkvane-server on a free loopback port with its data in a
// temporary folder, the cloud services pointed at it, and a freshly signed
// up account whose user document is the current user record.
class SignedInBackend {
public:
    explicit SignedInBackend(const QString& email = QStringLiteral("editor@example.com"))
    {
        ServerOptions options;
        options.dataDirectory = dataDirectory_.path().toStdString();
        server_ = std::make_unique<InkvaneServer>(options);
        server_->start();
        config_ = ServicesConfig::forLocalBackend("127.0.0.1", server_->port(), QString::fromStdString(options.projectId),
                                                  QString::fromStdString(options.bucket));
        FirebaseApp::configure(config_, std::make_unique<MemoryCredentialStore>());
        FirebaseManager::shared().setStorage(&FirebaseStorageService::shared());
        FirebaseImageManager::shared().setStorage(&FirebaseStorageService::shared());
        signUp(email);
    }

    ~SignedInBackend()
    {
        FirebaseManager::shared().currentUser.reset();
        FirebaseApp::configure(config_, std::make_unique<MemoryCredentialStore>());
        // Idle keep-alive connections would hold the server's stop up.
        RestClient::clearConnectionCaches();
        server_->stop();
    }

    const ServicesConfig& config() const { return config_; }

private:
    void signUp(const QString& email)
    {
        bool done = false;
        FirebaseAuthManager::shared().createAccount(email, QStringLiteral("secret-1"), [&](auto account, auto error) {
            EXPECT_TRUE(account) << (error ? error->message.toStdString() : std::string());
            FirebaseManager::shared().createNewFirebaseUser([&](auto user, auto) {
                FirebaseManager::shared().currentUser = user;
                done = true;
            });
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 15000)) << "sign-up did not finish";
        EXPECT_TRUE(FirebaseManager::shared().currentUser);
    }

    QTemporaryDir dataDirectory_;
    std::unique_ptr<InkvaneServer> server_;
    ServicesConfig config_;
};

}  // namespace inkvane::testing
