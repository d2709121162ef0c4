/*
 * Turns signature records into JSON objects and text. `encode` builds the object for a signature
 * with the help of `encodeEntry`, and the text functions pass the result through `dump`. The
 * ordered JSON type keeps keys as they were inserted, so the order of the assignments is the order
 * in the output. The key names and the choice of which may be absent have to match
 * `SignatureDecoder`.
 */
#include "model/SignatureEncoder.h"

#include "model/DecodingError.h"

#include <charconv>
#include <cmath>

namespace inkvane {
namespace {

using Json = nlohmann::ordered_json;

// Without a value no key is written at all, not even null; the decoder reads a missing optional
// key as no value again.
template <typename T>
void putOptional(Json& object, const char* key, const std::optional<T>& value)
{
    if (value) {
        object[key] = *value;
    }
}

// The JSON library writes NaN and infinity as null without an error. Checking here reports the
// loss, and under the name of the key.
double checkedDouble(const char* key, double value)
{
    if (!std::isfinite(value)) {
        throw EncodingError(std::string(key) + ": number is not finite");
    }
    return value;
}

// A single-precision value is written with the fewest digits that read back
// to the same float (0.1f as 0.1, not 0.100000001490116). Both conversions
// ignore the C library's locale, which would read "1.5" as 1 where the
// decimal separator is a comma.
double shortestFloat(const char* key, float value)
{
    // Must come before the conversion, which would turn such a value into a text like "inf" or
    // "nan" that is no JSON number.
    if (!std::isfinite(value)) {
        throw EncodingError(std::string(key) + ": number is not finite");
    }
    char buffer[32];
    // Without a precision argument `to_chars` gives the shortest text that reads back to the same
    // float, and 32 characters are more than enough for it. Reading that text as a double gives
    // the nearest double to 2.3, say, where a plain cast of 2.3f would give about 2.29999995.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double widened = 0;
    std::from_chars(buffer, written.ptr, widened);
    return widened;
}

std::string dump(const Json& json, int indent)
{
    try {
        // The library throws for strings that are not valid UTF-8. The catch turns this into an
        // `EncodingError`, so callers have one type to handle.
        return json.dump(indent);
    } catch (const nlohmann::json::exception& error) {
        throw EncodingError(error.what());
    }
}

}  // namespace

Json SignatureEncoder::encodeEntry(const SignatureEntry& entry)
{
    Json object = Json::object();
    putOptional(object, "detailText", entry.detailText);
    object["fontSize"] = entry.fontSize;
    putOptional(object, "url", entry.url);
    object["textIsBold"] = entry.textIsBold;
    object["row"] = entry.row;
    object["column"] = entry.column;
    object["textColor"] = entry.textColor;
    object["iconSize"] = entry.iconSize;
    putOptional(object, "fontFamily", entry.fontFamily);
    object["textIsItalicized"] = entry.textIsItalicized;
    object["isBottomEntry"] = entry.isBottomEntry;
    putOptional(object, "iconUrl", entry.iconUrl);
    putOptional(object, "fontVariant", entry.fontVariant);
    object["padding"] = entry.padding;
    putOptional(object, "verticalSpacing", entry.verticalSpacing);
    putOptional(object, "rowDividerColor", entry.rowDividerColor);
    // Floating-point values do not go through `putOptional`, as they have to be checked first.
    if (entry.rowDividerHeight) {
        object["rowDividerHeight"] = checkedDouble("rowDividerHeight", *entry.rowDividerHeight);
    }
    putOptional(object, "rowDividerEnabled", entry.rowDividerEnabled);
    putOptional(object, "rowDividerWidth", entry.rowDividerWidth);
    putOptional(object, "textIsUnderlined", entry.textIsUnderlined);
    putOptional(object, "textIsCrossedThrough", entry.textIsCrossedThrough);
    putOptional(object, "isTopEntry", entry.isTopEntry);
    return object;
}

Json SignatureEncoder::encode(const Signature& signature)
{
    Json object = Json::object();
    object["id"] = signature.id;
    object["shouldShowLogoDivider"] = signature.shouldShowLogoDivider;
    object["logoSpacingFromContent"] = signature.logoSpacingFromContent;
    putOptional(object, "backgroundColor", signature.backgroundColor);
    object["isTemplateSignature"] = signature.isTemplateSignature;
    // Starts as an array so that a signature without entries is written with "[]". The decoder
    // requires this key and would not accept null.
    Json entries = Json::array();
    for (const SignatureEntry& entry : signature.entries) {
        entries.push_back(encodeEntry(entry));
    }
    object["entries"] = std::move(entries);
    putOptional(object, "logoUrl", signature.logoUrl);
    putOptional(object, "logoLink", signature.logoLink);
    object["logoSize"] = signature.logoSize;
    object["contentPadding"] = signature.contentPadding;
    putOptional(object, "logoDividerColor", signature.logoDividerColor);
    // The field is a float while JSON numbers are held as doubles, hence the detour through
    // `shortestFloat` instead of `checkedDouble`.
    if (signature.logoDividerWidth) {
        object["logoDividerWidth"] = shortestFloat("logoDividerWidth", *signature.logoDividerWidth);
    }
    putOptional(object, "shouldshowContentDivider", signature.shouldshowContentDivider);
    putOptional(object, "contentDividerColor", signature.contentDividerColor);
    if (signature.contentDividerHeight) {
        object["contentDividerHeight"] = checkedDouble("contentDividerHeight", *signature.contentDividerHeight);
    }
    putOptional(object, "contentDividerWidth", signature.contentDividerWidth);
    return object;
}

std::string SignatureEncoder::toJsonText(const Signature& signature, bool pretty)
{
    // An indent of -1 tells the library to write everything on one line.
    return dump(encode(signature), pretty ? 2 : -1);
}

std::string SignatureEncoder::listToJsonText(const std::vector<Signature>& signatures)
{
    // An explicit array, so that an empty list gives "[]" and not "null".
    Json array = Json::array();
    for (const Signature& signature : signatures) {
        array.push_back(encode(signature));
    }
    return dump(array, -1);
}

}  // namespace inkvane
