#pragma once

#include "app/editor/NumberRange.h"

namespace inkvane {

// What the form's number fields take: sizes a record holds and a preview
// can show, never negative.
struct FormRanges {
    // Paddings and spacings, in pixels.
    static constexpr NumberRange spacing{0, 200, 0};
    static constexpr NumberRange logoWidth{1, 1000, 0};
    static constexpr NumberRange iconWidth{1, 200, 0};
    // The length of a divider, in pixels.
    static constexpr NumberRange dividerLength{0, 2000, 0};
    // The thickness of a divider, in pixels.
    static constexpr NumberRange dividerThickness{0, 20, 2};
    // Rows and columns of the entry grid.
    static constexpr NumberRange gridPlace{0, 99, 0};
};

}  // namespace inkvane
