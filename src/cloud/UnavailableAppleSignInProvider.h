#pragma once

#include "cloud/AppleSignInProvider.h"

namespace inkvane {

// The provider used when no Apple sign-in is configured: every request
// fails as an authorisation the platform refused.
class UnavailableAppleSignInProvider : public AppleSignInProvider {
public:
    void perform(const AppleSignInRequest& request, AppleSignInScreen& screen) override;
    bool isAvailable() const override { return false; }
};

}  // namespace inkvane
