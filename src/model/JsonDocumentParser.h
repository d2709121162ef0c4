#pragma once

#include <simdjson.h>

#include <string_view>

namespace inkvane {

// Parses JSON text with one reusable parser per thread. The element it
// returns lives until the next parse on the same thread, so callers read it
// completely before parsing again. Malformed text, invalid UTF-8, numbers
// beyond 64 bits and excessive nesting all raise a DecodingError.
class JsonDocumentParser {
public:
    static simdjson::dom::element parse(std::string_view text);
};

}  // namespace inkvane
