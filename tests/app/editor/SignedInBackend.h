#pragma once

#include "tests/app/AppTestBackend.h"

namespace inkvane::testing {

// The backend of the editor's tests (see AppTestBackend), with a freshly
// signed up account whose user document is the current user record.
class SignedInBackend : public AppTestBackend {
public:
    explicit SignedInBackend(const QString& email = QStringLiteral("editor@example.com"))
    {
        signUp(email, QStringLiteral("secret-1"), 15000);
        EXPECT_TRUE(FirebaseManager::shared().currentUser);
    }
};

}  // namespace inkvane::testing
