#pragma once

#include "model/SignatureEntry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace inkvane {

// One e-mail signature: its logo, background and dividers, and its entries.
struct Signature {
    std::string id;
    bool shouldShowLogoDivider = false;
    std::int64_t logoSpacingFromContent = 0;
    std::optional<std::string> backgroundColor;
    bool isTemplateSignature = false;
    std::vector<SignatureEntry> entries;
    std::optional<std::string> logoUrl;
    std::optional<std::string> logoLink;
    std::int64_t logoSize = 0;
    std::int64_t contentPadding = 0;
    std::optional<std::string> logoDividerColor;
    std::optional<float> logoDividerWidth;
    std::optional<bool> shouldshowContentDivider;
    std::optional<std::string> contentDividerColor;
    std::optional<double> contentDividerHeight;
    std::optional<std::int64_t> contentDividerWidth;

    // In memory only: when this record object was built (created or decoded).
    std::string createdDate;

    // What the caller chooses for a brand-new signature; the rest takes the
    // fixed defaults of `makeNew`.
    struct NewValues {
        bool shouldShowLogoDivider = true;
        std::int64_t logoSpacingFromContent = 5;
        std::optional<std::string> backgroundColor;
        bool isTemplateSignature = false;
        std::vector<SignatureEntry> entries;
        std::optional<std::string> logoUrl;
        std::optional<std::string> logoLink;
        std::int64_t contentPadding = 5;
    };

    static Signature makeNew(NewValues values);
    // The editor's brand-new signature, starting from the placeholder logo.
    static Signature makeBlank(const std::string& placeholderLogoUrl);

    // A copy that is a different record: a new `id`, everything else kept.
    Signature duplicated() const;
};

}  // namespace inkvane
