#pragma once

#include "SignatureEntry.h"

#include <QString>

#include <cstdint>

namespace inkvane {

// The editor, as the font picker sees it.
class GoogleFontsViewControllerDelegate {
public:
    virtual ~GoogleFontsViewControllerDelegate() = default;
    virtual void fontChosen(const SignatureEntry& entry, const QString& family, const QString& variant, bool bold,
                            bool italic, bool strikeThrough, bool underline) = 0;
    // Sets the size of the working copy's entry with the same id, then
    // stores and redraws; an entry no longer there changes nothing.
    virtual void fontSizeChosen(const SignatureEntry& entry, std::int64_t size) = 0;
};

}  // namespace inkvane
