#pragma once

#include "model/SignatureEntry.h"

#include <QColor>

#include <optional>

namespace inkvane {

// The editor, as the colour picker sees it: told of every colour chosen,
// with the entry being coloured (absent for the signature's own colours).
class ColorPickerViewControllerDelegate {
public:
    virtual ~ColorPickerViewControllerDelegate() = default;
    virtual void colorChosen(const QColor& color, const std::optional<SignatureEntry>& entry) = 0;
};

}  // namespace inkvane
