#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace inkvane {

// One cell of a signature's grid: text, link, phone number or icon, placed
// in a band by its flags and ordered by row and column.
struct SignatureEntry {
    std::optional<std::string> detailText;
    std::int64_t fontSize = 0;
    std::optional<std::string> url;
    bool textIsBold = false;
    std::int64_t row = 0;
    std::int64_t column = 0;
    std::string textColor;
    std::int64_t iconSize = 0;
    std::optional<std::string> fontFamily;
    bool textIsItalicized = false;
    bool isBottomEntry = false;
    std::optional<std::string> iconUrl;
    std::optional<std::string> fontVariant;
    std::int64_t padding = 0;
    std::optional<std::int64_t> verticalSpacing;
    std::optional<std::string> rowDividerColor;
    std::optional<double> rowDividerHeight;
    std::optional<bool> rowDividerEnabled;
    std::optional<std::int64_t> rowDividerWidth;
    std::optional<bool> textIsUnderlined;
    std::optional<bool> textIsCrossedThrough;
    std::optional<bool> isTopEntry;

    // In memory only: tells entries apart while a record is edited. A fresh
    // identifier is made whenever an entry is created or decoded.
    std::string id;

    // The editor's values for an entry the user adds.
    static SignatureEntry makeNew();

    bool inTopBand() const { return isTopEntry.value_or(false); }
    bool inBottomBand() const { return isBottomEntry; }
    bool inSideBand() const { return !inTopBand() && !inBottomBand(); }
};

}  // namespace inkvane
