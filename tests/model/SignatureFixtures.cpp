/*
 * Builds the sample signatures that tests share: a richly filled record with values at the edges
 * of their types, and a small JSON text to decode.
 */
#include "tests/model/SignatureFixtures.h"

namespace inkvane::fixtures {

Signature fullSignature()
{
    Signature::NewValues values;
    values.backgroundColor = "#fdfdfe";
    values.logoUrl = "https://example.com/logo.png";
    values.logoLink = "example.com";
    Signature signature = Signature::makeNew(values);
    signature.id = "0C4B3B5E-1111-4222-8333-944455556666";
    // Neither this nor 0.3 below has an exact binary form, so careless rounding or a float widened
    // to a double shows up as a different number.
    signature.logoDividerWidth = 0.1F;
    signature.contentDividerHeight = 2.25;
    signature.contentDividerWidth = 9007199254740993;  // 2^53 + 1: not exact as a double

    SignatureEntry entry = SignatureEntry::makeNew();
    entry.detailText = "Ada <Lovelace> & \"Co\" \u00e9\u6f22";
    entry.url = "+44 20 7946 0958";
    entry.fontFamily = "Georgia";
    entry.fontVariant = "700italic";
    entry.iconUrl = "https://example.com/icon.jpeg";
    // The lowest 64-bit value is written as a subtraction because its digits alone do not fit a
    // signed literal.
    entry.row = -9223372036854775807LL - 1;
    entry.column = 9223372036854775807LL;
    entry.rowDividerEnabled = true;
    entry.rowDividerHeight = 0.3;
    entry.isTopEntry = true;
    entry.isBottomEntry = true;
    signature.entries.push_back(entry);
    // A second entry with nothing but defaults covers the values that the first one overrides.
    signature.entries.push_back(SignatureEntry::makeNew());
    return signature;
}

std::string minimalSignatureJson()
{
    return R"({"id":"A","shouldShowLogoDivider":false,"logoSpacingFromContent":5,"isTemplateSignature":false,
        "entries":[{"fontSize":12,"textIsBold":false,"row":0,"column":0,"textColor":"#000000","iconSize":24,
                    "textIsItalicized":false,"isBottomEntry":false,"padding":5}],
        "logoSize":75,"contentPadding":5})";
}

}  // namespace inkvane::fixtures
