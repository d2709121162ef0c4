/*
 * Parses dotted field paths and follows them through nested map values, where each level sits
 * under "mapValue" and then "fields". A parsed path has at least one segment, and assign() and
 * erase() rely on that when they take the last one. find() leaves the document as it is, while
 * assign() builds the parents it needs. project() combines the two to copy chosen fields into a
 * new object.
 */
#include "server/FieldPath.h"

#include "server/ApiError.h"

namespace inkvane {
namespace {

using json = nlohmann::json;

[[noreturn]] void invalidPath(std::string_view text)
{
    throw ApiError::invalidArgument("Invalid field path: " + std::string(text));
}

// An unquoted segment ends at the first character refused here; parse() then accepts nothing but a
// dot or the end of the text.
bool isPlainCharacter(char c)
{
    return c != '.' && c != '`' && c != '\\' && c != ' ' && c != '\0';
}

// The map of fields inside a value, or null when the value is no map.
json* fieldsOf(json& value)
{
    auto mapValue = value.find("mapValue");
    if (mapValue == value.end()) {
        return nullptr;
    }
    // A map without "fields" is an empty map, so the object is added to give callers something to
    // write into.
    if (!mapValue->contains("fields")) {
        (*mapValue)["fields"] = json::object();
    }
    return &(*mapValue)["fields"];
}

}  // namespace

FieldPath FieldPath::parse(std::string_view text)
{
    if (text.size() > maxBytes) {
        throw ApiError::invalidArgument("A field path is longer than " + std::to_string(maxBytes) + " bytes.");
    }
    FieldPath path;
    std::size_t position = 0;
    while (true) {
        std::string segment;
        if (position < text.size() && text[position] == '`') {
            ++position;
            while (position < text.size() && text[position] != '`') {
                // A backslash takes the next character literally, so a quoted segment can hold a
                // back-quote. With nothing after it the path is refused.
                if (text[position] == '\\') {
                    ++position;
                    if (position == text.size()) {
                        invalidPath(text);
                    }
                }
                segment.push_back(text[position++]);
            }
            if (position == text.size()) {
                invalidPath(text);
            }
            ++position;
        } else {
            while (position < text.size() && isPlainCharacter(text[position])) {
                segment.push_back(text[position++]);
            }
        }
        // Catches empty text, "a..b" and a trailing dot as in "a.", where the loop runs once more
        // with nothing left to read.
        if (segment.empty()) {
            invalidPath(text);
        }
        path.m_segments.push_back(std::move(segment));
        if (position == text.size()) {
            return path;
        }
        if (text[position] != '.') {
            invalidPath(text);
        }
        ++position;
    }
}

const json* FieldPath::find(const json& fields) const
{
    const json* current = &fields;
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const auto found = current->find(m_segments[i]);
        if (found == current->end()) {
            return nullptr;
        }
        if (i + 1 == m_segments.size()) {
            return &*found;
        }
        const auto mapValue = found->find("mapValue");
        if (mapValue == found->end()) {
            return nullptr;
        }
        // Static because `current` still points at it in the next round, where the lookup then
        // finds nothing.
        static const json emptyFields = json::object();
        const auto inner = mapValue->find("fields");
        current = inner == mapValue->end() ? &emptyFields : &*inner;
    }
    return nullptr;
}

void FieldPath::assign(json& fields, const json& value) const
{
    json* current = &fields;
    for (std::size_t i = 0; i + 1 < m_segments.size(); ++i) {
        json& child = (*current)[m_segments[i]];
        json* inner = fieldsOf(child);
        // A parent that is not a map loses its old value: assigning a.b where a is a string leaves
        // a as a map holding just b.
        if (!inner) {
            child = {{"mapValue", {{"fields", json::object()}}}};
            inner = fieldsOf(child);
        }
        current = inner;
    }
    (*current)[m_segments.back()] = value;
}

void FieldPath::erase(json& fields) const
{
    json* current = &fields;
    for (std::size_t i = 0; i + 1 < m_segments.size(); ++i) {
        const auto found = current->find(m_segments[i]);
        // The condition also moves `current` one level down. A missing or non-map parent means
        // there is nothing to erase.
        if (found == current->end() || !(current = fieldsOf(*found))) {
            return;
        }
    }
    current->erase(m_segments.back());
}

// Absent paths are skipped. Paths with a common parent merge, so a.b and a.c give one map a with
// both fields.
json FieldPath::project(const json& fields, const std::vector<FieldPath>& paths)
{
    json projected = json::object();
    for (const auto& path : paths) {
        if (const json* value = path.find(fields)) {
            path.assign(projected, *value);
        }
    }
    return projected;
}

}  // namespace inkvane
