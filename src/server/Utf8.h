#pragma once

#include <string_view>

namespace inkvane {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);

}  // namespace inkvane
