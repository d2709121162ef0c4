#include "render/HtmlEscaper.h"

#include <array>

namespace inkvane {
namespace {

// The entity of each byte that needs one where it is written; empty for
// the bytes that go in as they are. One table lookup per byte: most texts
// have nothing to escape, and a library search per character over the set
// of special characters cost more than the rest of the document.
using EntityTable = std::array<std::string_view, 256>;

constexpr EntityTable entities(bool quoted)
{
    EntityTable table{};
    table['&'] = "&amp;";
    table['<'] = "&lt;";
    table['>'] = "&gt;";
    if (quoted) {
        table['"'] = "&quot;";
    }
    return table;
}

constexpr EntityTable textEntities = entities(false);
constexpr EntityTable attributeEntities = entities(true);

void appendEscaped(std::string& out, std::string_view text, const EntityTable& table)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view entity = table[static_cast<unsigned char>(text[i])];
        if (!entity.empty()) {
            out.append(text.data() + start, i - start);
            out += entity;
            start = i + 1;
        }
    }
    out.append(text.data() + start, text.size() - start);
}

}  // namespace

void HtmlEscaper::appendText(std::string& out, std::string_view text) { appendEscaped(out, text, textEntities); }

void HtmlEscaper::appendAttribute(std::string& out, std::string_view value)
{
    appendEscaped(out, value, attributeEntities);
}

}  // namespace inkvane
