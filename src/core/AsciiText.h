#pragma once

#include <string>
#include <string_view>

namespace inkvane {

// Case changes of ASCII letters only; every other byte, UTF-8 sequences
// included, stays as it is.
class AsciiText {
public:
    static std::string lowercase(std::string_view text);
};

}  // namespace inkvane
