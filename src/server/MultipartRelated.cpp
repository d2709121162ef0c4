/*
 * Splits a multipart body held in memory into its parts, using the boundary taken from the
 * Content-Type header. The split walks from delimiter to delimiter and hands the text between two
 * of them to the header parser. One malformed part makes the whole body refused, so callers never
 * see a partial list.
 */
#include "server/MultipartRelated.h"

#include "core/AsciiText.h"

namespace inkvane {
namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

constexpr std::size_t maxBoundaryLength = 70;
constexpr std::size_t maxParts = 16;

}  // namespace

std::optional<std::string> MultipartRelated::boundaryOf(std::string_view contentType)
{
    // The lower-case copy serves only to find the parameter name; the value is cut from the
    // original because boundaries are case-sensitive.
    const std::string lower = AsciiText::lowercase(contentType);
    const auto position = lower.find("boundary=");
    if (position == std::string::npos) {
        return std::nullopt;
    }
    std::string_view value = contentType.substr(position + 9);
    // For example, boundary="abc"; type=x is cut to "abc" with its quotes, which are then removed.
    value = value.substr(0, value.find(';'));
    value = trimmed(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    if (value.empty() || value.size() > maxBoundaryLength) {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<MultipartRelated::Part> MultipartRelated::parsePart(std::string_view text)
{
    Part part;
    while (true) {
        const auto lineEnd = text.find("\r\n");
        if (lineEnd == std::string_view::npos) {
            return std::nullopt;
        }
        const auto line = text.substr(0, lineEnd);
        text.remove_prefix(lineEnd + 2);
        // The first empty line ends the headers; what follows is the body, with its own line
        // breaks untouched.
        if (line.empty()) {
            part.body = std::string(text);
            return part;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            return std::nullopt;
        }
        // A header that is repeated keeps its last value.
        part.headers[AsciiText::lowercase(trimmed(line.substr(0, colon)))] = std::string(trimmed(line.substr(colon + 1)));
    }
}

std::optional<std::vector<MultipartRelated::Part>> MultipartRelated::parse(std::string_view body,
                                                                         std::string_view boundary)
{
    if (boundary.empty()) {
        return std::nullopt;
    }
    const std::string delimiter = "--" + std::string(boundary);
    if (!body.starts_with(delimiter)) {
        return std::nullopt;
    }
    std::vector<Part> parts;
    std::size_t position = delimiter.size();
    while (true) {
        // A delimiter followed by two dashes closes the body, and what comes after is ignored. A
        // body that closes at once yields an empty list, not none.
        if (body.substr(position).starts_with("--")) {
            return parts;
        }
        if (!body.substr(position).starts_with("\r\n") || parts.size() == maxParts) {
            return std::nullopt;
        }
        position += 2;
        // With boundary "b" and body "--b\r\n\r\nhi\r\n--b--", position is 5 here and next is 9.
        // The part "\r\nhi" has no headers and the body "hi", and position moves on to 14, at the
        // closing dashes.
        const auto next = body.find("\r\n" + delimiter, position);
        if (next == std::string_view::npos) {
            return std::nullopt;
        }
        auto part = parsePart(body.substr(position, next - position));
        if (!part) {
            return std::nullopt;
        }
        parts.push_back(std::move(*part));
        position = next + 2 + delimiter.size();
    }
}

}  // namespace inkvane
