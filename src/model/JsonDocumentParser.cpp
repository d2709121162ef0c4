/*
 * Turns JSON text into a simdjson element, reporting every parse failure as a DecodingError.
 */
#include "model/JsonDocumentParser.h"

#include "model/DecodingError.h"

#include <string>

namespace inkvane {
namespace {

// Deeper nesting than any record needs is refused before it costs memory.
constexpr std::size_t maximumDepth = 64;

}  // namespace

simdjson::dom::element JsonDocumentParser::parse(std::string_view text)
{
    thread_local simdjson::dom::parser parser(simdjson::SIMDJSON_MAXSIZE_BYTES);
    // Runs once per thread, before its first parse, to set the depth limit.
    thread_local bool configured = [] {
        return parser.allocate(simdjson::SIMDJSON_PADDING, maximumDepth) == simdjson::SUCCESS;
    }();
    (void)configured;
    simdjson::dom::element root;
    // The last argument lets simdjson copy the text into a padded buffer, so callers need not pad
    // it.
    const auto error = parser.parse(text.data(), text.size(), true).get(root);
    if (error != simdjson::SUCCESS) {
        throw DecodingError(std::string("not valid JSON: ") + simdjson::error_message(error));
    }
    return root;
}

}  // namespace inkvane
