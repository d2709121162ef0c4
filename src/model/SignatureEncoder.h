#pragma once

#include "model/Signature.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace inkvane {

// Writes records in their keyed form: keys in table order, keys without a
// value left out, `createdDate` and entry `id` never written. Raises an
// EncodingError for what JSON cannot hold (non-finite numbers).
class SignatureEncoder {
public:
    static nlohmann::ordered_json encode(const Signature& signature);
    static nlohmann::ordered_json encodeEntry(const SignatureEntry& entry);
    // Compact, or pretty-printed with two-space indentation.
    static std::string toJsonText(const Signature& signature, bool pretty = false);
    static std::string listToJsonText(const std::vector<Signature>& signatures);
};

}  // namespace inkvane
