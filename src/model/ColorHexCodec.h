#pragma once

#include "model/RgbaColor.h"

#include <string>
#include <string_view>

namespace inkvane {

// The stored text form of colours: "#rrggbb" in lower case, or the fixed
// "00FFFFFF" for a fully transparent colour.
class ColorHexCodec {
public:
    static constexpr const char* black = "#000000";
    static constexpr const char* transparent = "00FFFFFF";

    static std::string hexString(const RgbaColor& color);
    // Never fails: unreadable text gives the transparent colour.
    static RgbaColor colorFromHex(std::string_view text);
    // Whether `text` is written in one of the forms the codec reads: an
    // optional "#", then six or eight hexadecimal digits, and nothing else.
    static bool isColorText(std::string_view text);
};

}  // namespace inkvane
