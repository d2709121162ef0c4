#include "render/CssText.h"

#include "model/ColorHexCodec.h"

#include <charconv>
#include <iterator>

namespace inkvane {
namespace {

bool needsEscape(unsigned char c)
{
    return c < 0x20 || c == 0x7f || c == '\'' || c == '\\' || c == '"' || c == '&' || c == '<' || c == '>';
}

// Quotes and backslashes are escaped for the CSS string; what HTML reads
// in the attribute or style element around it is escaped for HTML; a
// control character (a line break included), which cannot stand in a CSS
// string, goes in as a hexadecimal escape ended by a blank.
void appendEscaped(std::string& out, unsigned char c)
{
    switch (c) {
    case '\'':
    case '\\':
        out += '\\';
        out += static_cast<char>(c);
        return;
    case '"':
        out += "&quot;";
        return;
    case '&':
        out += "&amp;";
        return;
    case '<':
        out += "&lt;";
        return;
    case '>':
        out += "&gt;";
        return;
    default: {
        char digits[2];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), c, 16).ptr;
        out += '\\';
        out.append(digits, end);
        out += ' ';
    }
    }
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
    std::size_t start = 0;
    for (std::size_t i = 0; i < family.size(); ++i) {
        const auto byte = static_cast<unsigned char>(family[i]);
        if (!needsEscape(byte)) {
            continue;
        }
        out.append(family.data() + start, i - start);
        appendEscaped(out, byte);
        start = i + 1;
    }
    out.append(family.data() + start, family.size() - start);
    out += '\'';
}

}  // namespace inkvane
