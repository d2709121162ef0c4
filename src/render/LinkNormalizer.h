#pragma once

#include <string>
#include <string_view>

namespace inkvane {

// Turns the link text of an entry or logo into an href: a whole phone
// number gets "tel:", a whole e-mail address "mailto:", a text that already
// starts with a URL scheme stays as it is, anything else gets "https://".
// The text itself is never changed.
class LinkNormalizer {
public:
    static std::string normalizedLink(std::string_view text);

    // The rules one by one, for callers that need them alone.
    static bool isWholePhoneNumber(std::string_view text);
    static bool isWholeEmailAddress(std::string_view text);
    static bool isUrlWithScheme(std::string_view text);

    // Whether an href leads somewhere a recipient may safely be sent: its
    // scheme is http, https, mailto, tel or sms (in any case). Scripts,
    // data: documents and every other scheme are not.
    static bool isSafeHref(std::string_view href);

    // Region whose national number forms count as phone numbers ("US" unless
    // set; two-letter ISO code).
    static void setPhoneRegion(const std::string& regionCode);
};

}  // namespace inkvane
