#pragma once

namespace inkvane {

// What the steps of an authentication tell the sign-in or sign-up screen;
// each makes it run its finishing check.
class AuthDelegate {
public:
    virtual ~AuthDelegate() = default;
    // The Apple screen is closing, or the user acknowledged that the user
    // record could not be created.
    virtual void authenticationDidEnd() = 0;
    virtual void didCreateUserRecord() = 0;
    virtual void didLoadUserRecord() = 0;
};

}  // namespace inkvane
