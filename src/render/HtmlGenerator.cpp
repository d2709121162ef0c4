#include "render/HtmlGenerator.h"

#include "core/DebugLog.h"
#include "core/ShortestNumberText.h"
#include "model/ColorHexCodec.h"
#include "render/CssText.h"
#include "render/HtmlEscaper.h"
#include "render/LinkNormalizer.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <vector>

namespace inkvane {
namespace {

using EntryFilter = bool (*)(const SignatureEntry&);

void appendInteger(std::string& out, std::int64_t value)
{
    char digits[24];
    out.append(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
}

// The style sheet's rule for every table, row and cell, as the email-safe
// form writes it into their style attributes.
constexpr std::string_view tableRule = "margin: 0; padding: 0; border-spacing: 0;";

// The opening tags in which the two forms differ. The email-safe form
// carries each rule of the style sheet on the elements it applies to (the
// rules first, then what the element's own style says, as the cascade
// orders them), plus the attributes older mail programs read instead of
// CSS, so that it looks the same in a client that drops the style sheet.
struct Markup {
    bool emailSafe = false;
    std::string_view rowTableOpen;
    std::string_view logoTableOpen;
    std::string_view plainCellOpen;
    std::string_view entryCellOpen;
    std::string_view entryLinkOpen;
    std::string logoCellOpen;
    std::string dividerCell;
};

std::string logoCellOpen(const Signature& signature, bool emailSafe)
{
    if (!emailSafe) {
        return "<td class=\"signature-logo\">";
    }
    std::string open = "<td class=\"signature-logo\" style=\"";
    open += tableRule;
    open += " padding-right: ";
    appendInteger(open, signature.logoSpacingFromContent);
    open += "px; vertical-align: middle;\">";
    return open;
}

std::string dividerCell(const Signature& signature, bool emailSafe)
{
    if (!emailSafe) {
        return "<td class=\"divider-wrapper\"><div class=\"divider\"></div></td>";
    }
    std::string cell = "<td class=\"divider-wrapper\" height=\"80\" style=\"";
    cell += tableRule;
    cell += " padding-right: ";
    appendInteger(cell, signature.contentPadding);
    cell += "px; height: 80px;\"><div class=\"divider\" style=\"width: ";
    cell += ShortestNumberText::of(signature.logoDividerWidth.value_or(1.0F));
    cell += "px; background-color: ";
    CssText::appendColor(cell, signature.logoDividerColor.value_or(ColorHexCodec::black));
    cell += "; height: 100%;\"></div></td>";
    return cell;
}

Markup copyMarkup()
{
    Markup markup;
    markup.rowTableOpen = "<table class=\"signature-entry-row\"><tr>";
    markup.logoTableOpen = "<table><tr>";
    markup.plainCellOpen = "<td>";
    markup.entryCellOpen = "<td class=\"signature-entry\" style=\"vertical-align: middle; padding-right: ";
    markup.entryLinkOpen = "<a href=\"";
    return markup;
}

Markup markupFor(const Signature& signature, bool emailSafe)
{
    Markup markup = copyMarkup();
    if (emailSafe) {
        markup.emailSafe = true;
        markup.rowTableOpen = "<table class=\"signature-entry-row\" cellpadding=\"0\" cellspacing=\"0\" border=\"0\" "
                              "style=\"margin: 0; padding: 0; border-spacing: 0; display: table;\">"
                              "<tr style=\"margin: 0; padding: 0; border-spacing: 0;\">";
        markup.logoTableOpen = "<table cellpadding=\"0\" cellspacing=\"0\" border=\"0\" "
                               "style=\"margin: 0; padding: 0; border-spacing: 0;\">"
                               "<tr style=\"margin: 0; padding: 0; border-spacing: 0;\">";
        markup.plainCellOpen = "<td style=\"margin: 0; padding: 0; border-spacing: 0;\">";
        markup.entryCellOpen = "<td class=\"signature-entry\" style=\"margin: 0; padding: 0; border-spacing: 0; "
                               "vertical-align: middle; padding-right: ";
        markup.entryLinkOpen = "<a style=\"text-decoration: none;\" href=\"";
    }
    markup.logoCellOpen = logoCellOpen(signature, emailSafe);
    markup.dividerCell = dividerCell(signature, emailSafe);
    return markup;
}

void appendHead(std::string& out, const Signature& signature)
{
    out += "<!DOCTYPE html>\n<html>\n<head>\n    <style type=\"text/css\">\n"
           "        table, td, tr {\n            margin: 0;\n            padding: 0;\n"
           "            border-spacing: 0;\n        }\n"
           "        .signature-logo {\n            padding-right: ";
    appendInteger(out, signature.logoSpacingFromContent);
    out += "px;\n            vertical-align: middle;\n        }\n"
           "        .signature-entry-row {\n            display: table;\n        }\n"
           "        .divider {\n            width: ";
    out += ShortestNumberText::of(signature.logoDividerWidth.value_or(1.0F));
    out += "px;\n            background-color: ";
    CssText::appendColor(out, signature.logoDividerColor.value_or(ColorHexCodec::black));
    out += ";\n            height: 100%;\n        }\n"
           "        .divider-wrapper {\n            padding-right: ";
    appendInteger(out, signature.contentPadding);
    out += "px;\n            height: 80px;\n        }\n"
           "        .signature-entry a {\n            text-decoration: none;\n        }\n"
           "        .horizontal_divider {\n            height: 1px;\n            width: 50px;\n"
           "            background-color: black;\n        }\n"
           "    </style>\n</head>\n<body ";
}

// The email-safe form names an opaque background in the body's bgcolor as
// well, for the mail programs that read no CSS.
void appendBodyTagEnd(std::string& out, const Signature& signature, const Markup& markup)
{
    if (!signature.backgroundColor) {
        out += ">";
        return;
    }
    std::string color;
    CssText::appendColor(color, *signature.backgroundColor);
    if (markup.emailSafe && color.size() == 7) {
        out += "bgcolor=\"";
        out += color;
        out += "\" ";
    }
    out += "style=\"background-color: ";
    out += color;
    out += ";\">";
}

struct RowDivider {
    double thickness = 1.0;
    std::int64_t length = 250;
    std::string color;
};

// The divider's own style sets every property of its class rule, so it
// is the same in both forms but for the table around it.
void appendRowDivider(std::string& out, const RowDivider& divider, const Markup& markup)
{
    out += markup.rowTableOpen;
    out += "<div class=\"horizontal_divider\" style=\"height: ";
    out += ShortestNumberText::of(divider.thickness);
    out += "px; width: ";
    appendInteger(out, divider.length);
    out += "px; background-color: ";
    CssText::appendColor(out, divider.color);
    out += ";\"></div></tr></table>";
}

void appendSpacingRow(std::string& out, std::int64_t spacing, const Markup& markup)
{
    if (!markup.emailSafe) {
        out += "<tr style=\"height:";
        appendInteger(out, spacing);
        out += "px;\"><td></td></tr>";
        return;
    }
    out += "<tr style=\"";
    out += tableRule;
    out += " height:";
    appendInteger(out, spacing);
    out += "px;\"><td height=\"";
    appendInteger(out, spacing);
    out += "\" style=\"";
    out += tableRule;
    out += "\"></td></tr>";
}

// The href of a stored link; none for an empty link (what a cleared link
// field stores) and for one whose scheme a recipient must not be sent to.
std::optional<std::string> linkHref(const std::optional<std::string>& link)
{
    if (!link || link->empty()) {
        return std::nullopt;
    }
    std::string href = LinkNormalizer::normalizedLink(*link);
    if (!LinkNormalizer::isSafeHref(href)) {
        return std::nullopt;
    }
    return href;
}

void appendLinkStart(std::string& out, std::string_view open, const std::string& href)
{
    out += open;
    HtmlEscaper::appendAttribute(out, href);
    out += "\">";
}

// "<img src=…" up to the style's width value; the email-safe form gives
// the width as an attribute too.
void appendImageStart(std::string& out, const std::string& source, std::int64_t width, const Markup& markup)
{
    out += "<img src=\"";
    HtmlEscaper::appendAttribute(out, source);
    if (markup.emailSafe) {
        out += "\" width=\"";
        appendInteger(out, width);
    }
    out += "\" alt=\"\" style=\"width: ";
    appendInteger(out, width);
}

std::string textDecoration(const SignatureEntry& entry)
{
    std::string decoration;
    if (entry.textIsCrossedThrough.value_or(false)) {
        decoration = "line-through";
    }
    if (entry.textIsUnderlined.value_or(false)) {
        decoration += " underline";
    }
    return decoration;
}

void appendTextSpan(std::string& out, const SignatureEntry& entry)
{
    const std::string decoration = textDecoration(entry);
    if (entry.textIsBold) {
        out += "<b>";
    }
    if (entry.textIsItalicized) {
        out += "<i>";
    }
    out += "<span style=\"font-size: ";
    appendInteger(out, entry.fontSize);
    out += "px; ";
    if (entry.fontFamily) {
        out += "font-family: ";
        CssText::appendFontFamily(out, *entry.fontFamily);
    }
    out += ";";
    if (!decoration.empty()) {
        out += " text-decoration: ";
        out += decoration;
        out += ";";
    }
    out += " color: ";
    CssText::appendColor(out, entry.textColor);
    out += ";\">";
    HtmlEscaper::appendText(out, *entry.detailText);
    out += "</span>";
    if (entry.textIsItalicized) {
        out += "</i>";
    }
    if (entry.textIsBold) {
        out += "</b>";
    }
}

void appendEntryCell(std::string& out, const SignatureEntry& entry, const Markup& markup)
{
    out += markup.entryCellOpen;
    appendInteger(out, entry.padding);
    out += "px;\">";
    const std::optional<std::string> href = linkHref(entry.url);
    if (href) {
        appendLinkStart(out, markup.entryLinkOpen, *href);
    }
    if (entry.iconUrl && !entry.iconUrl->empty()) {
        appendImageStart(out, *entry.iconUrl, entry.iconSize, markup);
        out += "px; vertical-align: middle; margin-right: 5px;\">";
    }
    if (entry.detailText) {
        appendTextSpan(out, entry);
    }
    if (href) {
        out += "</a>";
    }
    out += "</td>";
}

// One row table with its cells, the spacing row and the divider under it.
void appendRow(std::string& out, const std::vector<const SignatureEntry*>& cells, const Markup& markup)
{
    out += markup.rowTableOpen;
    std::int64_t spacing = 0;
    std::optional<RowDivider> divider;
    for (const SignatureEntry* entry : cells) {
        appendEntryCell(out, *entry, markup);
        spacing = std::max(spacing, entry->verticalSpacing.value_or(0));
        if (entry->rowDividerEnabled.value_or(false)) {
            divider = RowDivider{entry->rowDividerHeight.value_or(1.0), entry->rowDividerWidth.value_or(250),
                                 entry->rowDividerColor.value_or(ColorHexCodec::black)};
        }
    }
    if (spacing > 0) {
        appendSpacingRow(out, spacing, markup);
    }
    out += "</tr></table>";
    if (divider) {
        appendRowDivider(out, *divider, markup);
    }
}

void appendEmptyRow(std::string& out, const Markup& markup)
{
    out += markup.rowTableOpen;
    out += "</tr></table>";
}

// The band's entries with a row of 0 or more, ordered by row, then column,
// then their place in `entries`.
std::vector<const SignatureEntry*> bandEntries(const Signature& signature, EntryFilter inBand)
{
    std::vector<const SignatureEntry*> entries;
    for (const SignatureEntry& entry : signature.entries) {
        if (inBand(entry) && entry.row >= 0) {
            entries.push_back(&entry);
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const SignatureEntry* a, const SignatureEntry* b) {
        return a->row != b->row ? a->row < b->row : a->column < b->column;
    });
    return entries;
}

// Whether the band emits anything: its row range is 0 through its largest
// row (just row 0 when it has no entries), empty when that row is negative.
bool bandHasRows(const Signature& signature, EntryFilter inBand)
{
    bool any = false;
    for (const SignatureEntry& entry : signature.entries) {
        if (inBand(entry)) {
            if (entry.row >= 0) {
                return true;
            }
            any = true;
        }
    }
    return !any;
}

// Row tables for every row number from 0 to the largest row (empty tables
// for rows without entries), or for the occupied rows alone when the band
// reaches beyond `largestDenseRow`.
void appendBandRows(std::string& out, const Signature& signature, EntryFilter inBand, const Markup& markup)
{
    const std::vector<const SignatureEntry*> entries = bandEntries(signature, inBand);
    if (entries.empty()) {
        appendEmptyRow(out, markup);
        return;
    }
    const bool dense = entries.back()->row <= HtmlGenerator::largestDenseRow;
    std::vector<const SignatureEntry*> cells;
    std::int64_t nextRow = 0;
    for (std::size_t next = 0; next < entries.size();) {
        const std::int64_t row = entries[next]->row;
        cells.clear();
        while (next < entries.size() && entries[next]->row == row) {
            cells.push_back(entries[next++]);
        }
        for (; dense && nextRow < row; ++nextRow) {
            appendEmptyRow(out, markup);
        }
        appendRow(out, cells, markup);
        nextRow = row + 1;
    }
}

void appendBand(std::string& out, const Signature& signature, EntryFilter inBand, const Markup& markup)
{
    if (bandHasRows(signature, inBand)) {
        appendBandRows(out, signature, inBand, markup);
    }
}

void appendLogoCell(std::string& out, const Signature& signature, const Markup& markup)
{
    if (!signature.logoUrl) {
        return;
    }
    out += markup.logoCellOpen;
    const std::optional<std::string> href = linkHref(signature.logoLink);
    if (href) {
        appendLinkStart(out, "<a href=\"", *href);
    }
    appendImageStart(out, *signature.logoUrl, signature.logoSize, markup);
    out += "px;\">";
    if (href) {
        out += "</a>";
    }
    out += "</td>";
}

void appendLogoRow(std::string& out, const Signature& signature, const Markup& markup)
{
    out += markup.logoTableOpen;
    appendLogoCell(out, signature, markup);
    if (signature.shouldShowLogoDivider) {
        out += markup.dividerCell;
    }
    const EntryFilter inSideBand = [](const SignatureEntry& e) { return e.inSideBand(); };
    if (bandHasRows(signature, inSideBand)) {
        out += markup.plainCellOpen;
        appendBandRows(out, signature, inSideBand, markup);
        out += "</td>";
    }
    out += "</tr></table>";
}

// The first 12 hex digits of the document's SHA-256: enough to tell in a
// log whether two generations gave the same document.
std::string shortDigest(const std::string& html)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(html.data(), html.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return "unavailable";
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < std::min(length, 6U); ++i) {
        text += hexDigits[digest[i] >> 4];
        text += hexDigits[digest[i] & 0xF];
    }
    return text;
}

// The size and a digest, not the document: it is generated on every edit
// and holds the user's own details.
void logDocument(const std::string& html)
{
    if (DebugLog::enabled()) {
        debugLog("HTML generated: " + std::to_string(html.size()) + " bytes, sha256 " + shortDigest(html));
    }
}

std::string documentHtml(const Signature& signature, const Markup& markup)
{
    std::string html;
    html.reserve(2048 + signature.entries.size() * (markup.emailSafe ? 768 : 512));
    appendHead(html, signature);
    appendBodyTagEnd(html, signature, markup);
    appendBand(html, signature, [](const SignatureEntry& e) { return e.inTopBand(); }, markup);
    appendLogoRow(html, signature, markup);
    appendBand(html, signature, [](const SignatureEntry& e) { return e.inBottomBand(); }, markup);
    html += "</body></html>";
    logDocument(html);
    return html;
}

}  // namespace

std::string HtmlGenerator::entryCellHtml(const SignatureEntry& entry)
{
    std::string cell;
    appendEntryCell(cell, entry, copyMarkup());
    return cell;
}

std::string HtmlGenerator::generateHtml(const Signature& signature)
{
    return documentHtml(signature, markupFor(signature, false));
}

std::string HtmlGenerator::generateEmailSafeHtml(const Signature& signature)
{
    return documentHtml(signature, markupFor(signature, true));
}

}  // namespace inkvane
