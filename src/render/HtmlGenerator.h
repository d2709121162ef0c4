#pragma once

#include "model/Signature.h"

#include <string>

namespace inkvane {

// Renders a signature to a self-contained HTML document of nested tables
// with inline styles, as mail programs need. A pure function of the record:
// texts and addresses go in as stored, HTML-escaped, so that they show as
// typed and never become markup; colours and font families go into CSS
// only as colours and quoted names; an empty link, or one whose scheme is
// not a web, mail, phone or text-message address, makes no link.
class HtmlGenerator {
public:
    static std::string generateHtml(const Signature& signature);
    // The same document for mail programs: every rule of the style sheet
    // is carried on the elements it applies to as well (with the width,
    // height and bgcolor attributes older programs read), so that it looks
    // the same in a program that drops the style sheet.
    static std::string generateEmailSafeHtml(const Signature& signature);
    static std::string entryCellHtml(const SignatureEntry& entry);

    // Bands whose largest row is above this get one row table per occupied
    // row only, instead of one for every row number from 0, so that a
    // stray huge row number cannot blow up the document.
    static constexpr std::int64_t largestDenseRow = 10000;
};

}  // namespace inkvane
