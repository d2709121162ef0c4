#include "render/HtmlEscaper.h"

namespace inkvane {
namespace {

// Copies `text`, replacing each character of `special` by its entity.
void appendEscaped(std::string& out, std::string_view text, std::string_view special)
{
    std::size_t start = 0;
    for (std::size_t found = text.find_first_of(special); found != std::string_view::npos;
         found = text.find_first_of(special, start)) {
        out.append(text, start, found - start);
        switch (text[found]) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += "&quot;";
            break;
        }
        start = found + 1;
    }
    out.append(text, start);
}

}  // namespace

void HtmlEscaper::appendText(std::string& out, std::string_view text) { appendEscaped(out, text, "&<>"); }

void HtmlEscaper::appendAttribute(std::string& out, std::string_view value) { appendEscaped(out, value, "&<>\""); }

}  // namespace inkvane
