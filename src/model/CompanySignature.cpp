/*
 * Fills the template with a member's details, then gives the result the fixed id and clears its
 * template mark.
 */
#include "model/CompanySignature.h"

namespace inkvane {

Signature CompanySignature::forMember(const Signature& templateSignature, const FieldValues& details)
{
    Signature signature = SignatureFields::filled(templateSignature, details);
    signature.id = signatureId;
    signature.isTemplateSignature = false;
    return signature;
}

}  // namespace inkvane
