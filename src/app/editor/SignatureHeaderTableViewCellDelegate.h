#pragma once

#include "app/editor/ChangingColorFor.h"
#include "model/Signature.h"

#include <optional>

namespace inkvane {

// The editor, as the header row of its form sees it.
class SignatureHeaderTableViewCellDelegate {
public:
    virtual ~SignatureHeaderTableViewCellDelegate() = default;
    // The row's changed copy becomes the working copy, which is then stored
    // and redrawn.
    virtual void headerDidChangeSignature(const Signature& signature) = 0;
    virtual void openColorPicker(ChangingColorFor target, const std::optional<SignatureEntry>& entry) = 0;
    virtual void pickImage(const std::optional<SignatureEntry>& entry) = 0;
};

}  // namespace inkvane
