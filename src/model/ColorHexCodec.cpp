#include "model/ColorHexCodec.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace inkvane {
namespace {

// Drops the fraction of component × 255, held to the byte range so that
// out-of-range or non-finite components still give six digits.
long componentByte(double component)
{
    const double scaled = component * 255.0;
    if (!(scaled > 0)) {
        return 0;
    }
    return scaled >= 255.0 ? 255 : static_cast<long>(scaled);
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads a hexadecimal number the way a platform scanner does: leading white
// space and an optional "0x" are skipped, then digits up to the first
// character that is not one. No digit at all is a failure.
std::optional<std::uint64_t> scanHex(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) {
        ++pos;
    }
    if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X') &&
        pos + 2 < text.size() && hexDigitValue(text[pos + 2]) >= 0) {
        pos += 2;
    }
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = hexDigitValue(text[pos]);
        if (digit < 0) {
            break;
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string ColorHexCodec::hexString(const RgbaColor& color)
{
    if (color.alpha == 0) {
        return transparent;
    }
    const long rgb = componentByte(color.red) * 65536 + componentByte(color.green) * 256 + componentByte(color.blue);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%06lx", rgb);
    return buffer;
}

RgbaColor ColorHexCodec::colorFromHex(std::string_view text)
{
    if (text.empty() || text == transparent) {
        return {};
    }
    if (text.front() == '#') {
        text.remove_prefix(1);
    }
    std::string digits(text);
    if (digits.size() == 6) {
        digits += "FF";
    }
    if (digits.size() != 8) {
        return {};
    }
    const auto value = scanHex(digits);
    if (!value) {
        return {};
    }
    const auto channel = [&](int shift) { return static_cast<double>((*value >> shift) & 0xFF) / 255.0; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

bool ColorHexCodec::isColorText(std::string_view text)
{
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    return (text.size() == 6 || text.size() == 8) &&
           std::all_of(text.begin(), text.end(), [](char c) { return hexDigitValue(c) >= 0; });
}

}  // namespace inkvane
