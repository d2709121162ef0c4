#pragma once

#include "cloud/FirebaseAuthManager.h"
#include "server/ServerCommandLine.h"
#include "tests/cloud/TestBackend.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace inkvane::testing {

// The backend of the screens' tests (see TestBackend), with the account
// steps they start from.
class AppTestBackend : public TestBackend {
public:
    using TestBackend::TestBackend;

    // The screens listening for a sign-out are gone by now; the short wait
    // lets replies still under way arrive before the server stops.
    ~AppTestBackend()
    {
        FirebaseManager::shared().signOutObservers.clear();
        QTest::qWait(20);
    }

    // A new account with its user document, signed in and current.
    void signUp(const QString& email, const QString& password = QStringLiteral("secret-password"),
                int timeoutMilliseconds = 10000)
    {
        bool done = false;
        FirebaseAuthManager::shared().createAccount(email, password, [&](auto, auto error) {
            EXPECT_FALSE(error) << error->message.toStdString();
            FirebaseManager::shared().createNewFirebaseUser([&](auto user, auto) {
                FirebaseManager::shared().currentUser = user;
                done = true;
            });
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, timeoutMilliseconds));
    }

    // An account signed out again, with its user record unless told not to;
    // its user id.
    QString existingAccount(const QString& email, bool withRecord = true,
                            const QString& password = QStringLiteral("secret-password"))
    {
        std::optional<AuthAccount> made;
        FirebaseAuthManager::shared().createAccount(email, password, [&](auto account, auto) { made = account; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return made.has_value(); }, 10000));
        if (withRecord) {
            bool created = false;
            FirebaseManager::shared().createNewFirebaseUser([&](auto, auto) { created = true; });
            EXPECT_TRUE(QTest::qWaitFor([&] { return created; }, 10000));
        }
        FirebaseManager::shared().signOut();
        return made ? made->uid : QString();
    }

    void makeAdministrator(const std::string& email)
    {
        runServerCommand({"admin", "grant", email});
        bool done = false;
        FirebaseManager::shared().fetchCurrentUser([&](auto, auto) { done = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    }

    // Stores the images of `folder` as the shared default icons.
    void importIcons(const std::string& folder) { runServerCommand({"icons", "import", folder}); }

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

    // Runs an administration command of inkvane-server on this server's data.
    void runServerCommand(const std::vector<std::string>& command)
    {
        std::vector<std::string> arguments{"inkvane-server"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        arguments.insert(arguments.end(), {"--data", dataDirectory(), "--quiet"});
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        EXPECT_EQ(ServerCommandLine::run(static_cast<int>(argv.size()), argv.data()), 0);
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
};

}  // namespace inkvane::testing
