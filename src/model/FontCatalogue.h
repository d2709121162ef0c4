#pragma once

#include "model/GoogleFontList.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkvane {

// The font families a user can choose for an entry's text, read from the
// "fonts.json" resource and searched by family name.
class FontCatalogue {
public:
    static constexpr const char* resourceFileName = "fonts.json";

    // The catalogue in `resourceDirectory`, or none when it is missing,
    // unreadable (the error is logged) or cannot be decoded.
    static std::optional<GoogleFontList> loadFontCatalogue(const std::filesystem::path& resourceDirectory);
    // Every item for an empty text; otherwise the items whose family contains
    // the text, ignoring case, in file order.
    static std::vector<FontItem> filterFonts(const GoogleFontList& catalogue, std::string_view text);

    // Raises a DecodingError when a key holds a value of the wrong type.
    static GoogleFontList decode(std::string_view json);
    static std::string encode(const GoogleFontList& catalogue);
};

}  // namespace inkvane
