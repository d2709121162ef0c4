#pragma once

#include <simdjson.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkvane {

// Reads the typed fields of one JSON object and reports the first problem as
// a DecodingError naming the field by its path (e.g. "entries[3].row").
// A field that may be absent reads as no value when missing or null.
class JsonFieldReader {
public:
    JsonFieldReader(simdjson::dom::element element, std::string path);

    std::string requiredText(std::string_view key) const;
    std::optional<std::string> optionalText(std::string_view key) const;
    bool requiredFlag(std::string_view key) const;
    std::optional<bool> optionalFlag(std::string_view key) const;
    std::int64_t requiredInteger(std::string_view key) const;
    std::optional<std::int64_t> optionalInteger(std::string_view key) const;
    std::optional<float> optionalFloat(std::string_view key) const;
    std::optional<double> optionalDouble(std::string_view key) const;
    simdjson::dom::array requiredArray(std::string_view key) const;
    std::optional<simdjson::dom::array> optionalArray(std::string_view key) const;
    std::optional<std::vector<std::string>> optionalTextList(std::string_view key) const;

    std::string fieldPath(std::string_view key) const;
    [[noreturn]] void fail(std::string_view key, const std::string& problem) const;

private:
    std::optional<simdjson::dom::element> present(std::string_view key) const;
    simdjson::dom::element required(std::string_view key) const;
    std::string readText(std::string_view key, simdjson::dom::element value) const;
    bool readFlag(std::string_view key, simdjson::dom::element value) const;
    std::int64_t readInteger(std::string_view key, simdjson::dom::element value) const;
    double readNumber(std::string_view key, simdjson::dom::element value) const;

    // The object's fields indexed once by key, so each read is one probe
    // instead of a scan of every field. Objects with more fields than the
    // index holds (never a record) are searched field by field.
    struct Field {
        std::string_view key;
        simdjson::dom::element value;
    };
    static constexpr std::size_t slotCount = 64;
    static constexpr std::size_t indexedFieldLimit = 32;
    std::optional<simdjson::dom::element> find(std::string_view key) const;

    simdjson::dom::object object_;
    std::array<std::uint8_t, slotCount> slots_{};  // 0 for a free slot, else 1 + the field's place
    std::array<Field, indexedFieldLimit> fields_;
    bool indexed_ = false;
    std::string path_;
};

// Names a JSON value's kind for error messages ("text", "number", ...).
std::string jsonKindName(simdjson::dom::element_type type);

}  // namespace inkvane
