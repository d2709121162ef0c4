/*
 * Builds signature records that are new, blank or copied from another. `makeBlank` goes through
 * `makeNew`, which joins the caller's choices with fixed defaults. New and duplicated records
 * alike get their own identifier.
 */
#include "model/Signature.h"

#include "core/DateTexts.h"
#include "core/Uuid.h"
#include "model/ColorHexCodec.h"

namespace inkvane {

// Takes `values` by value so that the strings and entries can be moved on rather than copied.
Signature Signature::makeNew(NewValues values)
{
    Signature signature;
    signature.id = newUuidText();
    signature.shouldShowLogoDivider = values.shouldShowLogoDivider;
    signature.logoSpacingFromContent = values.logoSpacingFromContent;
    signature.backgroundColor = std::move(values.backgroundColor);
    signature.isTemplateSignature = values.isTemplateSignature;
    signature.entries = std::move(values.entries);
    signature.logoUrl = std::move(values.logoUrl);
    signature.logoLink = std::move(values.logoLink);
    signature.contentPadding = values.contentPadding;
    signature.logoDividerColor = ColorHexCodec::black;
    signature.logoDividerWidth = 1.0F;
    signature.logoSize = 75;
    signature.createdDate = DateTexts::iso8601Text(std::chrono::system_clock::now());
    signature.shouldshowContentDivider = false;
    signature.contentDividerColor = ColorHexCodec::black;
    signature.contentDividerHeight = 1.0;
    signature.contentDividerWidth = 250;
    return signature;
}

// Apart from the logo, the defaults of `NewValues` apply: the logo divider is on, spacing and
// padding are 5, and there are no entries.
Signature Signature::makeBlank(const std::string& placeholderLogoUrl)
{
    NewValues values;
    values.logoUrl = placeholderLogoUrl;
    return makeNew(std::move(values));
}

Signature Signature::duplicated() const
{
    // The copy includes `createdDate` and the identifiers of the entries; only the signature's own
    // `id` is replaced.
    Signature copy = *this;
    copy.id = newUuidText();
    return copy;
}

}  // namespace inkvane
