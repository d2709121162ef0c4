/*
 * Loads the font list from disk, turns its JSON into a GoogleFontList and back, and searches it by
 * family. loadFontCatalogue reads the whole file into memory and hands the bytes to decode, which
 * builds one FontItem per list element through decodeItem. The texts are copied out of the parsed
 * document, so the result stays valid after the next parse.
 */
#include "model/FontCatalogue.h"

#include "core/AsciiText.h"
#include "core/DebugLog.h"
#include "model/DecodingError.h"
#include "model/JsonDocumentParser.h"
#include "model/JsonFieldReader.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace inkvane {
namespace {

// The path prefixes error messages: text under "bold" in the fourth item fails as "items[3].bold:
// expected a flag (true or false), found text".
FontItem decodeItem(simdjson::dom::element element, std::string path)
{
    const JsonFieldReader in(element, std::move(path));
    FontItem item;
    item.family = in.optionalText("family");
    item.variants = in.optionalTextList("variants");
    item.bold = in.optionalFlag("bold");
    item.italicized = in.optionalFlag("italicized");
    return item;
}

}  // namespace

std::optional<GoogleFontList> FontCatalogue::loadFontCatalogue(const std::filesystem::path& resourceDirectory)
{
    const std::filesystem::path path = resourceDirectory / resourceFileName;
    std::error_code error;
    // The error_code overload answers false instead of throwing, so a missing file ends here
    // without a log entry.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // Streaming an empty file inserts no characters, which sets the fail bit on `bytes`, so an
    // empty file counts as unreadable too.
    if (!file || !bytes) {
        debugLog("Could not read the font catalogue " + path.string());
        return std::nullopt;
    }
    try {
        return decode(bytes.str());
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

std::vector<FontItem> FontCatalogue::filterFonts(const GoogleFontList& catalogue, std::string_view text)
{
    if (!catalogue.items) {
        return {};
    }
    if (text.empty()) {
        return *catalogue.items;
    }
    const std::string needle = AsciiText::lowercase(text);
    std::vector<FontItem> matches;
    for (const FontItem& item : *catalogue.items) {
        // An item without a family matches no search text, though the empty text above returns it
        // with the rest.
        if (item.family && AsciiText::lowercase(*item.family).find(needle) != std::string::npos) {
            matches.push_back(item);
        }
    }
    return matches;
}

GoogleFontList FontCatalogue::decode(std::string_view json)
{
    const JsonFieldReader in(JsonDocumentParser::parse(json), "");
    GoogleFontList catalogue;
    if (const auto items = in.optionalArray("items")) {
        catalogue.items.emplace();
        catalogue.items->reserve(items->size());
        std::size_t index = 0;
        for (simdjson::dom::element element : *items) {
            catalogue.items->push_back(decodeItem(element, "items[" + std::to_string(index++) + "]"));
        }
    }
    return catalogue;
}

std::string FontCatalogue::encode(const GoogleFontList& catalogue)
{
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    if (catalogue.items) {
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const FontItem& item : *catalogue.items) {
            nlohmann::ordered_json object = nlohmann::ordered_json::object();
            // Fields without a value are left out, while an empty list is still written, so
            // decoding the result keeps "absent" and "empty" apart.
            if (item.family) object["family"] = *item.family;
            if (item.variants) object["variants"] = *item.variants;
            if (item.bold) object["bold"] = *item.bold;
            if (item.italicized) object["italicized"] = *item.italicized;
            items.push_back(std::move(object));
        }
        root["items"] = std::move(items);
    }
    return root.dump();
}

}  // namespace inkvane
