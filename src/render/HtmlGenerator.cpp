#include "render/HtmlGenerator.h"

#include "core/DebugLog.h"
#include "core/ShortestNumberText.h"
#include "model/ColorHexCodec.h"
#include "render/CssText.h"
#include "render/HtmlEscaper.h"
#include "render/LinkNormalizer.h"

#include <algorithm>
#include <vector>

namespace inkvane {
namespace {

using EntryFilter = bool (*)(const SignatureEntry&);

void appendInteger(std::string& out, std::int64_t value) { out += std::to_string(value); }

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

void appendBodyTagEnd(std::string& out, const Signature& signature)
{
    if (signature.backgroundColor) {
        out += "style=\"background-color: ";
        CssText::appendColor(out, *signature.backgroundColor);
        out += ";\">";
    } else {
        out += ">";
    }
}

struct RowDivider {
    double thickness = 1.0;
    std::int64_t length = 250;
    std::string color;
};

void appendRowDivider(std::string& out, const RowDivider& divider)
{
    std::string table = "<table class=\"signature-entry-row\"><tr><div class=\"horizontal_divider\" style=\"height: ";
    table += ShortestNumberText::of(divider.thickness);
    table += "px; width: ";
    table += std::to_string(divider.length);
    table += "px; background-color: ";
    CssText::appendColor(table, divider.color);
    table += ";\"></div></tr></table>";
    out += table;
}

void appendEntryCell(std::string& out, const SignatureEntry& entry);

// One row table with its cells, the spacing row and the divider under it.
void appendRow(std::string& out, const std::vector<const SignatureEntry*>& cells)
{
    out += "<table class=\"signature-entry-row\"><tr>";
    std::int64_t spacing = 0;
    std::optional<RowDivider> divider;
    for (const SignatureEntry* entry : cells) {
        appendEntryCell(out, *entry);
        spacing = std::max(spacing, entry->verticalSpacing.value_or(0));
        if (entry->rowDividerEnabled.value_or(false)) {
            divider = RowDivider{entry->rowDividerHeight.value_or(1.0), entry->rowDividerWidth.value_or(250),
                                 entry->rowDividerColor.value_or(ColorHexCodec::black)};
        }
    }
    if (spacing > 0) {
        out += "<tr style=\"height:";
        appendInteger(out, spacing);
        out += "px;\"><td></td></tr>";
    }
    out += "</tr></table>";
    if (divider) {
        appendRowDivider(out, *divider);
    }
}

void appendEmptyRow(std::string& out) { out += "<table class=\"signature-entry-row\"><tr></tr></table>"; }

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
void appendBandRows(std::string& out, const Signature& signature, EntryFilter inBand)
{
    const std::vector<const SignatureEntry*> entries = bandEntries(signature, inBand);
    if (entries.empty()) {
        appendEmptyRow(out);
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
            appendEmptyRow(out);
        }
        appendRow(out, cells);
        nextRow = row + 1;
    }
}

void appendBand(std::string& out, const Signature& signature, EntryFilter inBand)
{
    if (bandHasRows(signature, inBand)) {
        appendBandRows(out, signature, inBand);
    }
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

void appendLinkStart(std::string& out, const std::string& href)
{
    out += "<a href=\"";
    HtmlEscaper::appendAttribute(out, href);
    out += "\">";
}

void appendLogoCell(std::string& out, const Signature& signature)
{
    if (!signature.logoUrl) {
        return;
    }
    out += "<td class=\"signature-logo\">";
    const std::optional<std::string> href = linkHref(signature.logoLink);
    if (href) {
        appendLinkStart(out, *href);
    }
    out += "<img src=\"";
    HtmlEscaper::appendAttribute(out, *signature.logoUrl);
    out += "\" alt=\"\" style=\"width: ";
    appendInteger(out, signature.logoSize);
    out += "px;\">";
    if (href) {
        out += "</a>";
    }
    out += "</td>";
}

void appendLogoRow(std::string& out, const Signature& signature)
{
    out += "<table><tr>";
    appendLogoCell(out, signature);
    if (signature.shouldShowLogoDivider) {
        out += "<td class=\"divider-wrapper\"><div class=\"divider\"></div></td>";
    }
    const EntryFilter inSideBand = [](const SignatureEntry& e) { return e.inSideBand(); };
    if (bandHasRows(signature, inSideBand)) {
        out += "<td>";
        appendBandRows(out, signature, inSideBand);
        out += "</td>";
    }
    out += "</tr></table>";
}

void logDocument(const std::string& html)
{
    if (DebugLog::enabled()) {
        debugLog("HTML:\n*********\n\n" + html + "\n\n*********\n");
    }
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

void appendTextSpan(std::string& cell, const SignatureEntry& entry)
{
    const std::string decoration = textDecoration(entry);
    if (entry.textIsBold) {
        cell += "<b>";
    }
    if (entry.textIsItalicized) {
        cell += "<i>";
    }
    cell += "<span style=\"font-size: ";
    appendInteger(cell, entry.fontSize);
    cell += "px; ";
    if (entry.fontFamily) {
        cell += "font-family: ";
        CssText::appendFontFamily(cell, *entry.fontFamily);
    }
    cell += ";";
    if (!decoration.empty()) {
        cell += " text-decoration: ";
        cell += decoration;
        cell += ";";
    }
    cell += " color: ";
    CssText::appendColor(cell, entry.textColor);
    cell += ";\">";
    HtmlEscaper::appendText(cell, *entry.detailText);
    cell += "</span>";
    if (entry.textIsItalicized) {
        cell += "</i>";
    }
    if (entry.textIsBold) {
        cell += "</b>";
    }
}

void appendEntryCell(std::string& out, const SignatureEntry& entry)
{
    out += "<td class=\"signature-entry\" style=\"vertical-align: middle; padding-right: ";
    appendInteger(out, entry.padding);
    out += "px;\">";
    const std::optional<std::string> href = linkHref(entry.url);
    if (href) {
        appendLinkStart(out, *href);
    }
    if (entry.iconUrl && !entry.iconUrl->empty()) {
        out += "<img src=\"";
        HtmlEscaper::appendAttribute(out, *entry.iconUrl);
        out += "\" alt=\"\" style=\"width: ";
        appendInteger(out, entry.iconSize);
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

}  // namespace

std::string HtmlGenerator::entryCellHtml(const SignatureEntry& entry)
{
    std::string cell;
    appendEntryCell(cell, entry);
    return cell;
}

std::string HtmlGenerator::generateHtml(const Signature& signature)
{
    std::string html;
    html.reserve(2048 + signature.entries.size() * 512);
    appendHead(html, signature);
    appendBodyTagEnd(html, signature);
    appendBand(html, signature, [](const SignatureEntry& e) { return e.inTopBand(); });
    appendLogoRow(html, signature);
    appendBand(html, signature, [](const SignatureEntry& e) { return e.inBottomBand(); });
    html += "</body></html>";
    logDocument(html);
    return html;
}

}  // namespace inkvane
