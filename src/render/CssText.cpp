#include "render/CssText.h"

#include "model/ColorHexCodec.h"

#include <charconv>
#include <iterator>

namespace inkvane {
namespace {

// A control character (a line break included) cannot stand in a CSS
// string: it goes in as a hexadecimal escape ended by a blank.
void appendCssHexEscape(std::string& out, unsigned char c)
{
    char digits[2];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), c, 16).ptr;
    out += '\\';
    out.append(digits, end);
    out += ' ';
}

}  // namespace

void CssText::appendColor(std::string& out, std::string_view stored)
{
    if (!ColorHexCodec::isColorText(stored)) {
        out += ColorHexCodec::transparent;
        return;
    }
    if (stored.front() != '#' && stored != ColorHexCodec::transparent) {
        out += '#';
    }
    out += stored;
}

void CssText::appendFontFamily(std::string& out, std::string_view family)
{
    out += '\'';
    for (const char c : family) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\'':
        case '\\':
            out += '\\';
            out += c;
            break;
        // The declaration stands in a double-quoted attribute or a style
        // element: what HTML reads there is escaped for HTML as well.
        case '"':
            out += "&quot;";
            break;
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
            if (byte < 0x20 || byte == 0x7f) {
                appendCssHexEscape(out, byte);
            } else {
                out += c;
            }
        }
    }
    out += '\'';
}

}  // namespace inkvane
