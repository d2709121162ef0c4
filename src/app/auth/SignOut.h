#pragma once

namespace inkvane {

// Signing out as the screens do it: the local state is cleared in any
// case, and a saved sign-in that the keyring would not forget is only
// logged (the account is signed out here all the same).
class SignOut {
public:
    static void ignoringFailure();
};

}  // namespace inkvane
