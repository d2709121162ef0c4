#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace inkvane {

// A dotted path to a field inside a document's fields, as update masks,
// projections and queries name them: `a.b.c`, with back-quoted segments for
// other names (`a.\`x.y\``). Paths reach into map values only.
class FieldPath {
public:
    // The longest path accepted, as the hosted service limits them.
    static constexpr std::size_t maxBytes = 1500;

    // Raises INVALID_ARGUMENT for a malformed or overlong path.
    static FieldPath parse(std::string_view text);

    const std::vector<std::string>& segments() const { return m_segments; }
    bool isDocumentName() const { return m_segments.size() == 1 && m_segments[0] == "__name__"; }

    // The value at this path in `fields`, or null when absent.
    const nlohmann::json* find(const nlohmann::json& fields) const;
    // Sets the value, turning missing or non-map parents into maps.
    void assign(nlohmann::json& fields, const nlohmann::json& value) const;
    void erase(nlohmann::json& fields) const;
    // Fields restricted to the given paths (a projection).
    static nlohmann::json project(const nlohmann::json& fields, const std::vector<FieldPath>& paths);

private:
    std::vector<std::string> m_segments;
};

}  // namespace inkvane
