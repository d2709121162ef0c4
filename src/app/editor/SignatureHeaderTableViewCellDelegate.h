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
    // The record as typed so far, to be shown but not yet stored.
    virtual void previewSignature(const Signature& draft) = 0;
    virtual void openColorPicker(ChangingColorFor target, const std::optional<SignatureEntry>& entry) = 0;
    virtual void pickImage(const std::optional<SignatureEntry>& entry) = 0;
};

}  // namespace inkvane
