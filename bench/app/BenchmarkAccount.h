/*
 * Gives a benchmark a running backend and a signed-in user for as long as one object lives. The
 * constructor starts the server, points the process-wide services at it and blocks in an event
 * loop until sign-up calls back, so the application object must exist first.
 */
#pragma once

#include "bench/app/EventLoopWait.h"
#include "cloud/FirebaseApp.h"
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/MemoryCredentialStore.h"
#include "cloud/RestClient.h"
#include "server/InkvaneServer.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace inkvane::bench {

// A real inkvane-server on a free loopback port with its data in a
// temporary folder, the services pointed at it, and a new account signed
// in with its user record current.
class BenchmarkAccount {
public:
    BenchmarkAccount()
    {
        ServerOptions options;
        options.dataDirectory = dataDirectory();
        server_ = std::make_unique<InkvaneServer>(options);
        server_->start();
        // The server has to be started first, because its port goes into the configuration.
        FirebaseApp::configure(ServicesConfig::forLocalBackend(QStringLiteral("127.0.0.1"), server_->port(),
                                                               QString::fromStdString(options.projectId),
                                                               QString::fromStdString(options.bucket)),
                               std::make_unique<MemoryCredentialStore>());
        signUp();
    }
    ~BenchmarkAccount()
    {
        RestClient::clearConnectionCaches();
        server_->stop();
    }

    std::string dataDirectory() const { return data_.filePath(QStringLiteral("backend")).toStdString(); }
    InkvaneServer& server() { return *server_; }

private:
    void signUp()
    {
        bool done = false;
        FirebaseAuthManager::shared().createAccount("bench@example.com", "bench-password", [&done](auto, auto) {
            FirebaseManager::shared().createNewFirebaseUser([&done](auto user, auto) {
                // Set before done, since uploadOwnImages reads currentUser->id soon after the
                // constructor returns.
                FirebaseManager::shared().currentUser = user;
                done = true;
            });
        });
        waitFor([&] { return done; });
    }

    // Declared before server_ and therefore destroyed after it, so the folder outlives the server
    // that keeps its data there.
    QTemporaryDir data_;
    std::unique_ptr<InkvaneServer> server_;
};

}  // namespace inkvane::bench
