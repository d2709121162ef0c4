#pragma once

#include "app/kit/IndexPath.h"

#include <QString>

namespace inkvane {

// Told of every edit of a StyledTextField and of the end of editing.
class SimpleTextEntryDelegate {
public:
    virtual ~SimpleTextEntryDelegate() = default;
    virtual void textDidChange(const QString& text, const QString& textId, const IndexPath& index) = 0;
    virtual void textDidEndEditing(const QString& text) = 0;
};

}  // namespace inkvane
