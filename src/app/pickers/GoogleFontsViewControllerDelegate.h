#pragma once

#include "model/SignatureEntry.h"

#include <QString>

#include <cstdint>

namespace inkvane {

// The editor, as the font picker sees it.
class GoogleFontsViewControllerDelegate {
public:
    virtual ~GoogleFontsViewControllerDelegate() = default;
    // Sets the font of the working copy's entry with the same id, then
    // stores and redraws; an entry no longer there changes nothing.
    virtual void fontChosen(const SignatureEntry& entry, const QString& family, const QString& variant,
                            std::int64_t size, bool bold, bool italic, bool strikeThrough, bool underline) = 0;
};

}  // namespace inkvane
