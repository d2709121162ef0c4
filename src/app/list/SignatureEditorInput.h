#pragma once

#include "model/Signature.h"

#include <optional>

namespace inkvane {

class SignatureEditViewControllerDelegate;

// What an opener hands the signature editor screen before pushing it: the
// record to edit (absent for a brand-new signature) and who hears of its
// saves. The editor screen implements this beside ViewController.
class SignatureEditorInput {
public:
    virtual ~SignatureEditorInput() = default;
    virtual void setSignature(const std::optional<Signature>& signature) = 0;
    virtual void setDelegate(SignatureEditViewControllerDelegate* delegate) = 0;
};

}  // namespace inkvane
