#pragma once

#include "app/editor/ChangingColorFor.h"
#include "model/SignatureEntry.h"

#include <optional>

namespace inkvane {

// The editor, as an entry row of its form sees it.
class SignatureEntryTableViewCellDelegate {
public:
    virtual ~SignatureEntryTableViewCellDelegate() = default;
    virtual void replaceEntry(const SignatureEntry& entry) = 0;
    // The entry as typed so far, to be shown but not yet stored.
    virtual void previewEntry(const SignatureEntry& entry) = 0;
    virtual void openColorPicker(ChangingColorFor target, const std::optional<SignatureEntry>& entry) = 0;
    virtual void openFontPicker(const SignatureEntry& entry) = 0;
    virtual void pickImage(const std::optional<SignatureEntry>& entry) = 0;
};

}  // namespace inkvane
