#pragma once

#include <string>
#include <string_view>

namespace inkvane {

// Writes stored values into CSS declarations (style attributes and the
// style sheet) so that a value can only ever be the value it stands for:
// it cannot end the declaration, add another one or leave the attribute.
class CssText {
public:
    // A colour text of the codec's forms, with the "#" CSS needs; anything
    // else becomes the codec's fallback, the transparent marker.
    static void appendColor(std::string& out, std::string_view stored);
    // One family name as a single-quoted CSS string, so that names with
    // blanks or digits ("Exo 2") apply and quotes or semicolons stay text.
    static void appendFontFamily(std::string& out, std::string_view family);
};

}  // namespace inkvane
