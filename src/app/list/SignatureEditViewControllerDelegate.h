#pragma once

#include "cloud/CloudError.h"
#include "model/Signature.h"

#include <optional>

namespace inkvane {

// The opener of the signature editor, told after each save of a signature
// to the account (the error absent on success).
class SignatureEditViewControllerDelegate {
public:
    virtual ~SignatureEditViewControllerDelegate() = default;
    virtual void signatureSaveDidFinish(const Signature& signature, const std::optional<CloudError>& error) = 0;
};

}  // namespace inkvane
