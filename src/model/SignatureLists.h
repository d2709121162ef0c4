#pragma once

#include "model/Signature.h"

#include <vector>

namespace inkvane {

// The two application-wide lists the signature list screen shows: the
// user's signatures (section 0) and the shared templates (section 1). Both
// start empty; signing out empties the user's list. Main thread only.
class SignatureLists {
public:
    static SignatureLists& shared();

    std::vector<Signature> signatures;
    std::vector<Signature> templates;
};

}  // namespace inkvane
