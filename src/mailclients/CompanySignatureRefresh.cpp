/*
 * Fetches the company signature, then has its installed copies refreshed, and reports through the
 * completion.
 */
#include "mailclients/CompanySignatureRefresh.h"

#include "cloud/FirebaseManager.h"
#include "model/CompanySignature.h"

namespace inkvane {

void CompanySignatureRefresh::run(Completion completion)
{
    // Here the completion runs before this method returns, with no reports and no error.
    if (!FirebaseManager::shared().currentUser || SignatureInstallations().of(CompanySignature::signatureId).empty()) {
        completion({}, std::nullopt);
        return;
    }
    FirebaseManager::shared().getCompanySignature(
        [completion = std::move(completion)](std::optional<Signature> signature, std::optional<CloudError> error) {
            // Without a signature, the fetch's error, if there is one, is passed on and refresh is
            // not called.
            if (!signature) {
                completion({}, std::move(error));
                return;
            }
            SignatureInstallations().refresh(*signature, [completion](auto reports) {
                completion(std::move(reports), std::nullopt);
            });
        });
}

}  // namespace inkvane
