#pragma once

#include "model/Signature.h"

#include <string_view>
#include <vector>

namespace inkvane {

// Reads records from their keyed JSON form. Required keys must be present
// with the right type; keys that may be absent read as no value when
// missing or null; unknown keys are ignored. Any problem raises a
// DecodingError naming the key, and nothing of the record is kept.
class SignatureDecoder {
public:
    static Signature decode(std::string_view json);
    static std::vector<Signature> decodeList(std::string_view json);
};

}  // namespace inkvane
