#pragma once

#include "cloud/CloudError.h"
#include "cloud/FirebaseUser.h"

#include <optional>

namespace inkvane {

class AuthDelegate;
class ViewController;

// The step after every successful authentication (e-mail sign-in or
// sign-up, Sign in with Apple), given the user record as loaded: a record
// becomes the current one; a missing one is created; a read that failed
// for any other reason never replaces the stored record, and signs the
// account out again. The screen that asked (`controller`: the sign-in or
// sign-up screen itself, or the Apple screen, which is then closed) ends
// by telling `authScreen`.
class AuthenticationCompletion {
public:
    static void complete(const std::optional<FirebaseUser>& user, const std::optional<CloudError>& error,
                         ViewController* controller, AuthDelegate* authScreen);

private:
    static void createUserRecord(ViewController* controller, AuthDelegate* authScreen);
    static void reportUnreadableRecord(const CloudError& error, ViewController* controller);
};

}  // namespace inkvane
