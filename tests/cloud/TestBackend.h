#pragma once

#include "cloud/FirebaseApp.h"
#include "cloud/FirebaseImageManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/FirebaseStorageService.h"
#include "cloud/MemoryCredentialStore.h"
#include "cloud/RestClient.h"
#include "server/InkvaneServer.h"
#include "tests/server/ServerStore.h"

#include <QNetworkAccessManager>

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace inkvane::testing {

// A real inkvane-server on a free loopback port with its data in a
// temporary folder, and the cloud services pointed at it.
class TestBackend {
public:
    // `appleKeySet`: a JSON Web Key Set the server trusts for Apple tokens
    // of `appleAudience` (none: the Apple provider is off).
    // `accountDeletionTakesData` false: deleting an account leaves its data.
    explicit TestBackend(const std::filesystem::path& appleKeySet = {}, const std::string& appleAudience = {},
                         bool accountDeletionTakesData = true)
    {
        ServerOptions options;
        options.dataDirectory = dataDirectory_.path().toStdString();
        options.port = 0;
        options.appleKeySetFile = appleKeySet;
        options.appleAudience = appleAudience;
        options.emulatorEndpoints = true;
        options.accountDeletionTakesData = accountDeletionTakesData;
        server_ = std::make_unique<InkvaneServer>(options);
        server_->start();
        config_ = ServicesConfig::forLocalBackend("127.0.0.1", server_->port(), QString::fromStdString(options.projectId),
                                                  QString::fromStdString(options.bucket));
        connect(std::make_unique<MemoryCredentialStore>());
    }
    ~TestBackend()
    {
        FirebaseManager::shared().currentUser.reset();
        FirebaseApp::configure(config_, std::make_unique<MemoryCredentialStore>());
        // Idle keep-alive connections would hold the server's stop up.
        RestClient::clearConnectionCaches();
        server_->stop();
    }

    // Points every service at the server, with `credentials` as the keyring.
    void connect(std::unique_ptr<CredentialStore> credentials)
    {
        FirebaseApp::configure(config_, std::move(credentials));
        FirebaseManager::shared().setStorage(&FirebaseStorageService::shared());
        FirebaseImageManager::shared().setStorage(&FirebaseStorageService::shared());
    }

    const ServicesConfig& config() const { return config_; }
    InkvaneServer& server() { return *server_; }
    // The folder the server keeps its data in.
    std::string dataDirectory() const { return dataDirectory_.path().toStdString(); }
    ServerStore store() const { return ServerStore(dataDirectory()); }

private:
    QTemporaryDir dataDirectory_;
    std::unique_ptr<InkvaneServer> server_;
    ServicesConfig config_;
};

}  // namespace inkvane::testing
