#pragma once

#include <string>

namespace inkvane {

// What goes into a mail client: the signature's HTML document, the id of
// the record it was made from and a name to show in the client's settings.
struct InstalledSignature {
    std::string signatureId;
    std::string displayName;
    std::string html;
};

}  // namespace inkvane
