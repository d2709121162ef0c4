/*
 * Formats a floating-point value by letting to_chars find the shortest digits and then laying them
 * out anew. NaN, infinities and zero are answered first; other magnitudes are split into digits
 * and exponent, then written in positional or exponential form with the sign put back in front.
 */
#include "core/ShortestNumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace inkvane {
namespace {

// Splits to_chars' shortest scientific form ("d.ddde±x") into its digits
// and decimal exponent.
struct Decomposed {
    std::string digits;
    int exponent = 0;
};

// The type must stay T up to to_chars: 0.1F gives the digit "1", while the same value widened to
// double gives "10000000149011612".
template <typename T>
Decomposed decompose(T magnitude)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    Decomposed parts;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            parts.digits.push_back(text[i]);
        }
    }
    parts.exponent = std::atoi(text.c_str() + e + 1);
    return parts;
}

std::string exponential(const Decomposed& parts)
{
    std::string text(1, parts.digits[0]);
    if (parts.digits.size() > 1) {
        text += '.';
        text.append(parts.digits, 1);
    }
    const int magnitude = std::abs(parts.exponent);
    text += parts.exponent < 0 ? "e-" : "e+";
    // At least two exponent digits are written, so -5 gives "e-05" and 100 gives "e+100".
    if (magnitude < 10) {
        text += '0';
    }
    return text + std::to_string(magnitude);
}

std::string positional(const Decomposed& parts)
{
    // With digits "25", exponent -4 gives -3 and "0.00025", exponent 0 gives 1 and "2.5", and
    // exponent 3 gives 4 and "2500.0".
    const int pointAt = parts.exponent + 1;  // digits before the decimal point
    std::string text;
    if (pointAt <= 0) {
        text = "0." + std::string(static_cast<std::size_t>(-pointAt), '0') + parts.digits;
    } else if (static_cast<std::size_t>(pointAt) >= parts.digits.size()) {
        text = parts.digits + std::string(static_cast<std::size_t>(pointAt) - parts.digits.size(), '0') + ".0";
    } else {
        text = parts.digits.substr(0, static_cast<std::size_t>(pointAt)) + "." +
               parts.digits.substr(static_cast<std::size_t>(pointAt));
    }
    return text;
}

template <typename T>
std::string format(T value, T exponentialFrom)
{
    if (std::isnan(value)) {
        return "nan";
    }
    // signbit also catches negative zero, which comes out as "-0.0".
    const std::string sign = std::signbit(value) ? "-" : "";
    const T magnitude = std::fabs(value);
    if (std::isinf(magnitude)) {
        return sign + "inf";
    }
    // Zero lies below the 1e-4 limit and would otherwise take the exponent form.
    if (magnitude == 0) {
        return sign + "0.0";
    }
    const Decomposed parts = decompose(magnitude);
    const bool useExponent = magnitude < static_cast<T>(1e-4) || magnitude >= exponentialFrom;
    return sign + (useExponent ? exponential(parts) : positional(parts));
}

}  // namespace

std::string ShortestNumberText::of(float value) { return format(value, 16777216.0F); }

std::string ShortestNumberText::of(double value) { return format(value, 9007199254740992.0); }

}  // namespace inkvane
