#pragma once

#include "render/CanIEmailData.h"

#include <string>
#include <string_view>
#include <vector>

namespace inkvane {

// A feature the HTML uses that a major client supports only partly or
// not at all, with what that means for the signature in words.
struct CompatibilityFinding {
    std::string slug;
    std::string title;
    std::string consequence;  // "Gmail will not show the logo: embedded images are not displayed"
    // Something a recipient of a major client will miss (an image, the
    // layout), not merely drawn a little differently.
    bool breaks = false;
    std::vector<ClientSupport> clients;  // those that do not fully support it
};

// What the major mail clients will do with a signature's HTML: the
// features it uses (elements, attributes, CSS properties, image formats,
// embedded images) matched against the caniemail data set, and its size
// against the 102 KB after which Gmail clips a message.
class CompatibilityReport {
public:
    static constexpr std::size_t gmailClipBytes = 102 * 1024;

    // `styleSheetCarriedInline`: the email-safe form, which looks the same
    // without its style sheet.
    static CompatibilityReport of(std::string_view html, bool styleSheetCarriedInline,
                                  const CanIEmailData& data = CanIEmailData::shipped());

    const std::vector<CompatibilityFinding>& findings() const { return findings_; }
    std::size_t bytes() const { return bytes_; }
    bool clippedByGmail() const { return bytes_ > gmailClipBytes; }
    bool breaksForMajorClient() const;
    // The consequences that break, one sentence each.
    std::vector<std::string> breakages() const;

    // The report for people: the size, what breaks, then what is partly
    // supported or dropped, client by client with the data set's notes.
    std::string text() const;
    // The same for programs, as a JSON object.
    std::string json() const;

private:
    std::vector<CompatibilityFinding> findings_;
    std::size_t bytes_ = 0;
};

}  // namespace inkvane
