#pragma once

namespace inkvane {

// Told once the sign-in or sign-up screen has closed with an account
// signed in and its user record loaded.
class AuthViewControllerDelegate {
public:
    virtual ~AuthViewControllerDelegate() = default;
    virtual void didCompleteAuthentication() = 0;
};

}  // namespace inkvane
