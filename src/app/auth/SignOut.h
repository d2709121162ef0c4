#pragma once

namespace inkvane {

// Signing out as the screens do it: the local state is cleared in any
// case, and a saved sign-in that the keyring would not forget is only
// logged (the account is signed out here all the same). It also remembers
// which sheet to offer next: "Sign In" after the user signed out (the
// account still exists), otherwise the sign-up.
class SignOut {
public:
    static void ignoringFailure();
    // The user's own sign-out: the next sheet offers "Sign In".
    static void byUser();
    // The next sheet offers a sign-up: the account was deleted, or the
    // user moves to a server.
    static void offeringSignUp();
    // Whether the account last signed out here still exists.
    static bool offersSignIn();
};

}  // namespace inkvane
