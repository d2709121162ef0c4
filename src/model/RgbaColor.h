#pragma once

namespace inkvane {

// A colour as red, green, blue and alpha components from 0 to 1.
struct RgbaColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    bool operator==(const RgbaColor&) const = default;
};

}  // namespace inkvane
