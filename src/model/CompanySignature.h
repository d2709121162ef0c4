#pragma once

#include "model/Signature.h"
#include "model/SignatureFields.h"

namespace inkvane {

// The company's signature: one template that an administrator marks, made
// for each member from their own details. The mark is the document
// company/signature, whose `templateId` names a document of
// signatureTemplates; a member's details are the map `details` (field name
// to text) of their user document users/<uid>.
class CompanySignature {
public:
    static constexpr const char* documentPath = "company/signature";
    static constexpr const char* templateIdField = "templateId";
    static constexpr const char* detailsField = "details";
    // The id of every member's company signature, whichever template it is
    // made from, so that its installed copies stay the same ones.
    static constexpr const char* signatureId = "company-signature";

    // The member's company signature: the template filled with `details`,
    // as the member's own record.
    static Signature forMember(const Signature& templateSignature, const FieldValues& details);
};

}  // namespace inkvane
