/*
 * Turns JSON text into signature records. `JsonDocumentParser` produces the element tree, and
 * `decodeSignature` reads one object of it, calling `decodeEntry` for each of its entries. A path
 * is handed down alongside the elements to tell where in the document a reader stands. Records are
 * built in local variables, so an exception discards everything read so far.
 */
#include "model/SignatureDecoder.h"

#include "core/DateTexts.h"
#include "core/Uuid.h"
#include "model/DecodingError.h"
#include "model/JsonDocumentParser.h"
#include "model/JsonFieldReader.h"

namespace inkvane {
namespace {

SignatureEntry decodeEntry(simdjson::dom::element element, std::string path)
{
    const JsonFieldReader in(element, std::move(path));
    SignatureEntry entry;
    // The identifier is not read from the JSON, so decoding the same text twice gives entries with
    // different identifiers.
    entry.id = newUuidText();
    // The choice between a required and an optional read must agree with `SignatureEncoder`: a key
    // that it leaves out when there is no value has to be optional here, or its own output could
    // not be read back.
    entry.detailText = in.optionalText("detailText");
    entry.fontSize = in.requiredInteger("fontSize");
    entry.url = in.optionalText("url");
    entry.textIsBold = in.requiredFlag("textIsBold");
    entry.row = in.requiredInteger("row");
    entry.column = in.requiredInteger("column");
    entry.textColor = in.requiredText("textColor");
    entry.iconSize = in.requiredInteger("iconSize");
    entry.fontFamily = in.optionalText("fontFamily");
    entry.textIsItalicized = in.requiredFlag("textIsItalicized");
    entry.isBottomEntry = in.requiredFlag("isBottomEntry");
    entry.iconUrl = in.optionalText("iconUrl");
    entry.fontVariant = in.optionalText("fontVariant");
    entry.padding = in.requiredInteger("padding");
    entry.verticalSpacing = in.optionalInteger("verticalSpacing");
    entry.rowDividerColor = in.optionalText("rowDividerColor");
    entry.rowDividerHeight = in.optionalDouble("rowDividerHeight");
    entry.rowDividerEnabled = in.optionalFlag("rowDividerEnabled");
    entry.rowDividerWidth = in.optionalInteger("rowDividerWidth");
    entry.textIsUnderlined = in.optionalFlag("textIsUnderlined");
    entry.textIsCrossedThrough = in.optionalFlag("textIsCrossedThrough");
    entry.isTopEntry = in.optionalFlag("isTopEntry");
    return entry;
}

Signature decodeSignature(simdjson::dom::element element, const std::string& path)
{
    const JsonFieldReader in(element, path);
    Signature signature;
    // The time of decoding, not a value from the JSON.
    signature.createdDate = DateTexts::iso8601Text(std::chrono::system_clock::now());
    signature.id = in.requiredText("id");
    signature.shouldShowLogoDivider = in.requiredFlag("shouldShowLogoDivider");
    signature.logoSpacingFromContent = in.requiredInteger("logoSpacingFromContent");
    signature.backgroundColor = in.optionalText("backgroundColor");
    signature.isTemplateSignature = in.requiredFlag("isTemplateSignature");
    // The list itself is required, but it may hold no entries.
    const simdjson::dom::array entries = in.requiredArray("entries");
    signature.entries.reserve(entries.size());
    std::size_t index = 0;
    for (simdjson::dom::element entry : entries) {
        // The position is added to the path, counted from 0: the third entry's path ends in "[2]".
        // This tells apart entries that all have the same keys.
        signature.entries.push_back(decodeEntry(entry, in.fieldPath("entries") + "[" + std::to_string(index++) + "]"));
    }
    signature.logoUrl = in.optionalText("logoUrl");
    signature.logoLink = in.optionalText("logoLink");
    signature.logoSize = in.requiredInteger("logoSize");
    signature.contentPadding = in.requiredInteger("contentPadding");
    signature.logoDividerColor = in.optionalText("logoDividerColor");
    signature.logoDividerWidth = in.optionalFloat("logoDividerWidth");
    signature.shouldshowContentDivider = in.optionalFlag("shouldshowContentDivider");
    signature.contentDividerColor = in.optionalText("contentDividerColor");
    signature.contentDividerHeight = in.optionalDouble("contentDividerHeight");
    signature.contentDividerWidth = in.optionalInteger("contentDividerWidth");
    return signature;
}

}  // namespace

// The record is the whole document, so its path starts out as an empty text.
Signature SignatureDecoder::decode(std::string_view json)
{
    return decodeSignature(JsonDocumentParser::parse(json), "");
}

std::vector<Signature> SignatureDecoder::decodeList(std::string_view json)
{
    const simdjson::dom::element root = JsonDocumentParser::parse(json);
    simdjson::dom::array array;
    // Asks for the array by error code, so that a root of another kind raises a `DecodingError`
    // that names the kind found rather than simdjson's own exception.
    if (root.get_array().get(array) != simdjson::SUCCESS) {
        throw DecodingError("expected a list of signatures, found " + jsonKindName(root.type()));
    }
    std::vector<Signature> signatures;
    signatures.reserve(array.size());
    std::size_t index = 0;
    for (simdjson::dom::element element : array) {
        // One bad signature makes the whole list fail. Its path begins with its position, "[0]"
        // for the first, and the entries' paths build on that. A list without elements gives an
        // empty vector.
        signatures.push_back(decodeSignature(element, "[" + std::to_string(index++) + "]"));
    }
    return signatures;
}

}  // namespace inkvane
