#pragma once

namespace inkvane {

// The numbers a form field takes: from `minimum` to `maximum`, with at most
// `decimals` places after the point (0: whole numbers).
struct NumberRange {
    double minimum = 0;
    double maximum = 0;
    int decimals = 0;
};

}  // namespace inkvane
