#pragma once

#include <string>
#include <string_view>

namespace inkvane {

// Escapes stored texts for the places the HTML generator writes them, so
// that what the user typed shows as typed and never turns into markup.
class HtmlEscaper {
public:
    // Text between tags (and in the style sheet): "&", "<" and ">".
    static void appendText(std::string& out, std::string_view text);
    // A double-quoted attribute value: also '"'.
    static void appendAttribute(std::string& out, std::string_view value);
};

}  // namespace inkvane
