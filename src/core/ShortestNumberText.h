#pragma once

#include <string>

namespace inkvane {

// The shortest decimal text that reads back to the same value, always with
// a fractional part or an exponent: 1 gives "1.0", 2.5 gives "2.5",
// 1e-05 stays "1e-05". Very small and very large magnitudes (below 1e-4,
// from 2^24 for single and 2^53 for double precision) use an exponent.
class ShortestNumberText {
public:
    static std::string of(float value);
    static std::string of(double value);
};

}  // namespace inkvane
