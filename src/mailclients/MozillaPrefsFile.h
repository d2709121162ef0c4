#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkvane {

// The preference files of a Mozilla profile (prefs.js, user.js): one
// `user_pref("name", value);` call per preference, with comments between.
// Reads them as the application does (string, boolean and integer values;
// "//", "#" and "/* */" comments) and edits single preferences in place,
// leaving every other byte of the text as it was.
class MozillaPrefsFile {
public:
    struct Pref {
        std::string name;
        // The value as written: a quoted string, true, false or a number.
        std::string literal;
        // Where the whole call stands in the text, its ";" included.
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    explicit MozillaPrefsFile(std::string text);

    const std::string& text() const { return text_; }
    const std::vector<Pref>& prefs() const { return prefs_; }
    // The last value set for `name` (the one the application keeps).
    const Pref* find(std::string_view name) const;
    std::optional<std::string> stringValue(std::string_view name) const;

    // Replaces the value of `name` where it is set, or appends a line that
    // sets it; with no literal, removes every line that sets it.
    void set(const std::string& name, const std::optional<std::string>& literal);

    // The text of a string literal, or none when `literal` is not one.
    static std::optional<std::string> decodeString(std::string_view literal);
    static std::string encodeString(std::string_view value);
    static std::string line(const std::string& name, const std::string& literal);

private:
    void parse();

    std::string text_;
    std::vector<Pref> prefs_;
};

}  // namespace inkvane
