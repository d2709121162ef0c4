#pragma once

#include "cloud/CloudError.h"
#include "mailclients/SignatureInstallations.h"

#include <functional>
#include <optional>
#include <vector>

namespace inkvane {

// Keeps the installed copies of the member's company signature current: the
// signature is made anew from the company's template and the member's
// details (the current user record's) and installed again wherever it is
// installed. Nothing is fetched without a current user record or when no
// copy is installed, and copies stay
// as they are when there is no company signature any more.
class CompanySignatureRefresh {
public:
    // The reports of the copies installed again; an error when the
    // signature could not be made.
    using Completion =
        std::function<void(std::vector<SignatureInstallations::Report>, std::optional<CloudError>)>;

    static void run(Completion completion);
};

}  // namespace inkvane
