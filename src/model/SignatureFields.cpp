/*
 * Fills the "{{name}}" fields of a template signature with one person's values and tidies the rows
 * that lose entries. `scan` is the one place that recognises fields; testing for fields, listing
 * them and filling them all build on it. `filled` first fills each entry or drops it when a value
 * is missing, then has `RowCleaner` work through each row, and finally collects what is left in
 * the template's order. Names are matched by `nameKey` throughout.
 */
#include "model/SignatureFields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace inkvane {
namespace {

constexpr std::string_view fieldOpen = "{{";
constexpr std::string_view fieldClose = "}}";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

// Without regard to ASCII case or the blanks around and between words:
// "job  title" is "Job Title".
std::string SignatureFields::nameKey(std::string_view name)
{
    std::string key;
    // A blank is only remembered here and written before the next other character, so a run of
    // blanks becomes a single space.
    bool blank = false;
    for (const char c : trimmed(name)) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        if (blank) {
            key += ' ';
            blank = false;
        }
        // Only ASCII letters are changed, whatever the locale; the bytes of UTF-8 letters pass
        // through as they are.
        key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

// Line breaks at the ends are trimmed away and do no harm, but one inside the name rules it out,
// as does a brace anywhere.
bool SignatureFields::isFieldName(std::string_view name)
{
    const std::string_view inside = trimmed(name);
    return !inside.empty() && inside.find_first_of("{}\n\r") == std::string_view::npos;
}

namespace {

// The name between "{{" and "}}", or none when that text is no field name.
std::optional<std::string_view> fieldName(std::string_view inside)
{
    if (!SignatureFields::isFieldName(inside)) {
        return std::nullopt;
    }
    return trimmed(inside);
}

// Walks `text`, handing its literal runs to `literal` and its field names
// to `field`, in order.
template <typename Literal, typename Field>
void scan(std::string_view text, Literal&& literal, Field&& field)
{
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t open = text.find(fieldOpen, position);
        if (open == std::string_view::npos) {
            literal(text.substr(position));
            return;
        }
        // A backslash makes the opening literal: \{{Name}} comes out as {{Name}}, without the
        // backslash. The scan goes on behind the braces, so the rest is plain text. Testing `open
        // > position` first keeps `open - 1` from wrapping below 0.
        if (open > position && text[open - 1] == '\\') {
            literal(text.substr(position, open - 1 - position));
            literal(fieldOpen);
            position = open + fieldOpen.size();
            continue;
        }
        // The search starts behind the opening braces, so the length computed below cannot be
        // negative. For "{{}}" it is 0, which is no name.
        const std::size_t close = text.find(fieldClose, open + fieldOpen.size());
        const auto name = close == std::string_view::npos
            ? std::nullopt
            : fieldName(text.substr(open + fieldOpen.size(), close - open - fieldOpen.size()));
        // Only the two braces are passed on as text, and the scan resumes right behind them. In
        // "{{a {{Name}}" the first opening is thus literal while "{{Name}}" is still found.
        if (!name) {
            literal(text.substr(position, open + fieldOpen.size() - position));
            position = open + fieldOpen.size();
            continue;
        }
        literal(text.substr(position, open - position));
        field(*name);
        position = close + fieldClose.size();
    }
}

// The values by field key, blank values left out.
using Lookup = std::map<std::string, std::string, std::less<>>;

// Leaving blank values out makes them count as missing, so that `fill` needs only one test. When
// two names share a key, the first one met stays.
Lookup lookupOf(const FieldValues& values)
{
    Lookup lookup;
    for (const auto& [name, value] : values) {
        const std::string_view text = trimmed(value);
        if (!text.empty()) {
            lookup.emplace(SignatureFields::nameKey(name), std::string(text));
        }
    }
    return lookup;
}

// Gives no text as soon as one field has no value, rather than a text with a gap. Inserted values
// are not scanned again, so braces in a person's value stay as they are.
std::optional<std::string> fill(std::string_view text, const Lookup& lookup)
{
    std::string result;
    bool complete = true;
    scan(text, [&](std::string_view literal) { result += literal; },
         [&](std::string_view name) {
             const auto value = lookup.find(SignatureFields::nameKey(name));
             if (value == lookup.end()) {
                 complete = false;
             } else {
                 result += value->second;
             }
         });
    if (!complete) {
        return std::nullopt;
    }
    return result;
}

bool holdsFields(const std::optional<std::string>& text) { return text && SignatureFields::hasFields(*text); }

bool entryHoldsFields(const SignatureEntry& entry) { return holdsFields(entry.detailText) || holdsFields(entry.url); }

// Fills the entry's text and link; false when one of them lacks a value.
bool fillEntry(SignatureEntry& entry, const Lookup& lookup)
{
    for (std::optional<std::string>* text : {&entry.detailText, &entry.url}) {
        if (holdsFields(*text)) {
            auto filledText = fill(**text, lookup);
            if (!filledText) {
                // The entry may be half filled at this point, with its text replaced but not its
                // link. The caller must drop it.
                return false;
            }
            *text = std::move(filledText);
        }
    }
    return true;
}

bool isEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

// A text made of punctuation and the usual dividing marks only, such as
// "|", " · " or "–": it separates, and says nothing by itself.
bool isSeparatorText(std::string_view text)
{
    static constexpr std::array<std::string_view, 6> marks = {"\u2022", "\u00B7", "\u2013", "\u2014", "\u2219",
                                                             "\u22C5"};
    bool any = false;
    while (!text.empty()) {
        // `isalnum` is defined only for values an unsigned char can hold, so the byte is converted
        // first.
        const unsigned char c = static_cast<unsigned char>(text.front());
        if (c < 0x80 && !std::isalnum(c)) {
            // Blanks are skipped but prove nothing: a text of blanks alone is no separator.
            any = any || !isBlank(static_cast<char>(c));
            text.remove_prefix(1);
            continue;
        }
        // The marks take several bytes in UTF-8, so each is compared as a whole prefix. A letter,
        // a digit or another non-ASCII character matches none of them and settles the answer.
        const auto mark = std::find_if(marks.begin(), marks.end(), [&](auto m) { return text.starts_with(m); });
        if (mark == marks.end()) {
            return false;
        }
        any = true;
        text.remove_prefix(mark->size());
    }
    return any;
}

// A mark that carries a link or an icon, or text with a field, is content and not a separator.
bool isSeparator(const SignatureEntry& entry)
{
    return !entryHoldsFields(entry) && isEmpty(entry.url) && isEmpty(entry.iconUrl) && entry.detailText
        && isSeparatorText(*entry.detailText);
}

// The entries of one band's row, by their place in `entries`.
using RowKey = std::pair<int, std::int64_t>;

// Row numbers start anew in each band, so the band is part of the key: 0 for the side, 1 for the
// top, 2 for the bottom and 3 when both flags are set. Row 1 of the top band is {1, 1}, row 1 of
// the side band {0, 1}.
RowKey rowOf(const SignatureEntry& entry)
{
    return {(entry.inTopBand() ? 1 : 0) + (entry.inBottomBand() ? 2 : 0), entry.row};
}

// Takes out of one row what the entries dropped for want of a value would
// leave dangling. `filled` holds each entry's filled form, none once dropped.
class RowCleaner {
public:
    // Keeps references only, so both vectors must outlive the cleaner. They must also have the
    // same length, as one index is used for both.
    RowCleaner(const std::vector<SignatureEntry>& original, std::vector<std::optional<SignatureEntry>>& filled)
        : m_original(original)
        , m_filled(filled)
    {
    }

    void cleanRow(const std::vector<std::size_t>& members)
    {
        const bool lostEntries = std::any_of(members.begin(), members.end(), [&](auto i) { return !m_filled[i]; });
        // A row that lost nothing stays exactly as designed, even if it begins or ends with a
        // separator.
        if (!lostEntries) {
            return;
        }
        const bool fieldLeft = std::any_of(members.begin(), members.end(), [&](auto i) {
            // The template's entry is asked, because the filled one no longer shows that it had a
            // field.
            return m_filled[i] && entryHoldsFields(m_original[i]);
        });
        const bool hadField = std::any_of(members.begin(), members.end(),
                                          [&](auto i) { return entryHoldsFields(m_original[i]); });
        // With no filled field left, the remaining entries are labels or decoration. A row of
        // "Phone:" and "{{Phone}}" goes as a whole when there is no phone number.
        if (hadField && !fieldLeft) {
            for (const std::size_t i : members) {
                m_filled[i].reset();
            }
            return;
        }
        std::vector<std::size_t> left = leftInColumnOrder(members);
        // Separators go first, so that the entry which takes over spacing and divider is one that
        // really stays.
        dropDanglingSeparators(left);
        keepRowSpacingAndDivider(members, left);
    }

private:
    // Sorts indices, not entries. The sort is stable, so entries in the same column keep the
    // template's order.
    std::vector<std::size_t> columnOrdered(std::vector<std::size_t> members) const
    {
        std::stable_sort(members.begin(), members.end(),
                         [&](auto a, auto b) { return m_original[a].column < m_original[b].column; });
        return members;
    }

    std::vector<std::size_t> leftInColumnOrder(const std::vector<std::size_t>& members) const
    {
        std::vector<std::size_t> left;
        for (const std::size_t i : columnOrdered(members)) {
            if (m_filled[i]) {
                left.push_back(i);
            }
        }
        return left;
    }

    void dropDanglingSeparators(std::vector<std::size_t>& left)
    {
        std::vector<std::size_t> kept;
        for (const std::size_t i : left) {
            const bool separator = isSeparator(*m_filled[i]);
            // A separator needs content before it. When "Phone" goes from "Name | Phone | Mail",
            // the second bar directly follows the first and is dropped, leaving "Name | Mail".
            // When "Name" goes, the bar at the start is dropped.
            if (separator && (kept.empty() || isSeparator(*m_filled[kept.back()]))) {
                m_filled[i].reset();
            } else {
                kept.push_back(i);
            }
        }
        // What is left at the end separates nothing either: "Name |" becomes "Name".
        while (!kept.empty() && isSeparator(*m_filled[kept.back()])) {
            m_filled[kept.back()].reset();
            kept.pop_back();
        }
        left = std::move(kept);
    }

    // The generator draws a row's largest spacing and its last divider;
    // when the entries that carried them went, the last entry left takes
    // them over.
    void keepRowSpacingAndDivider(const std::vector<std::size_t>& members, const std::vector<std::size_t>& left)
    {
        // Without an entry left there is no heir, and `back` must not be called.
        if (left.empty()) {
            return;
        }
        SignatureEntry& heir = *m_filled[left.back()];
        std::int64_t spacing = 0;
        // Looks at all entries of the template's row, including dropped ones. If one with spacing
        // 10 went and the heir has 4, the heir gets 10; a larger spacing of its own is not
        // reduced.
        for (const std::size_t i : members) {
            spacing = std::max(spacing, m_original[i].verticalSpacing.value_or(0));
        }
        if (spacing > heir.verticalSpacing.value_or(0)) {
            heir.verticalSpacing = spacing;
        }
        const std::vector<std::size_t> ordered = columnOrdered(members);
        // Searching backwards finds the divider furthest to the right. If its entry is still
        // there, it keeps its divider and nothing is copied.
        const auto divider = std::find_if(ordered.rbegin(), ordered.rend(), [&](auto i) {
            return m_original[i].rowDividerEnabled.value_or(false);
        });
        if (divider != ordered.rend() && !m_filled[*divider]) {
            const SignatureEntry& source = m_original[*divider];
            heir.rowDividerEnabled = true;
            heir.rowDividerColor = source.rowDividerColor;
            heir.rowDividerHeight = source.rowDividerHeight;
            heir.rowDividerWidth = source.rowDividerWidth;
        }
    }

    const std::vector<SignatureEntry>& m_original;
    std::vector<std::optional<SignatureEntry>>& m_filled;
};

}  // namespace

// Counts only what `scan` accepts as a field, so an escaped opening or empty braces do not make a
// text a template.
bool SignatureFields::hasFields(std::string_view text)
{
    bool found = false;
    scan(text, [](std::string_view) {}, [&](std::string_view) { found = true; });
    return found;
}

std::optional<std::string> SignatureFields::filledText(std::string_view text, const FieldValues& values)
{
    return fill(text, lookupOf(values));
}

// Lists names in the order they are met, starting with the logo's link and then each entry's text
// and link. A name that occurs in several spellings is listed once, as first written.
std::vector<std::string> SignatureFields::namesIn(const Signature& signature)
{
    std::vector<std::string> names;
    std::vector<std::string> keys;
    const auto collect = [&](const std::optional<std::string>& text) {
        if (!text) {
            return;
        }
        scan(*text, [](std::string_view) {}, [&](std::string_view name) {
            std::string key = SignatureFields::nameKey(name);
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                keys.push_back(std::move(key));
                names.emplace_back(name);
            }
        });
    };
    collect(signature.logoLink);
    for (const SignatureEntry& entry : signature.entries) {
        collect(entry.detailText);
        collect(entry.url);
    }
    return names;
}

Signature SignatureFields::filled(const Signature& templateSignature, const FieldValues& values)
{
    const Lookup lookup = lookupOf(values);
    Signature result = templateSignature;
    if (holdsFields(result.logoLink)) {
        // When a value is missing the logo loses its link but stays in the signature, unlike an
        // entry, which is dropped.
        result.logoLink = fill(*result.logoLink, lookup);
    }
    std::vector<std::optional<SignatureEntry>> filledEntries;
    std::map<RowKey, std::vector<std::size_t>> rows;
    for (std::size_t i = 0; i < templateSignature.entries.size(); ++i) {
        SignatureEntry entry = templateSignature.entries[i];
        // A dropped entry still takes its place, as an empty optional, so that the indices in
        // `rows` fit both vectors.
        filledEntries.push_back(fillEntry(entry, lookup) ? std::optional(std::move(entry)) : std::nullopt);
        rows[rowOf(templateSignature.entries[i])].push_back(i);
    }
    // Created only after the loop, since cleaning a row needs the outcome for all of its entries.
    RowCleaner cleaner(templateSignature.entries, filledEntries);
    for (const auto& [key, members] : rows) {
        cleaner.cleanRow(members);
    }
    // `result` began as a full copy of the template, so its unfilled entries must go before the
    // finished ones are added. Identifiers and the other settings stay those of the template.
    result.entries.clear();
    for (auto& entry : filledEntries) {
        if (entry) {
            result.entries.push_back(std::move(*entry));
        }
    }
    return result;
}

}  // namespace inkvane
