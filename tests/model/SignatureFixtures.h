#pragma once

#include "model/Signature.h"

#include <string>

namespace inkvane::fixtures {

// A record using every field, with values that survive encoding exactly.
Signature fullSignature();
// The smallest JSON object that decodes as a signature with one entry.
std::string minimalSignatureJson();

}  // namespace inkvane::fixtures
