/*
 * Parses preference calls into a list of names, literals and byte ranges, and edits the text
 * through those ranges. A scanner supplies the tokens, readPref() assembles one call from them,
 * and parse() repeats that until something is not a call. The ranges hold only for the text they
 * were read from, so set() parses again after changing it. Values stay in their written form;
 * decodeString() and encodeString() convert between that form and plain text.
 */
#include "mailclients/MozillaPrefsFile.h"

#include <algorithm>
#include <charconv>

namespace inkvane {
namespace {

// These tests are plain comparisons, so the locale has no say and the bytes of non-ASCII UTF-8
// characters match none of them.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentifierCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_'; }

// Reads the tokens of a preference file one at a time; a failed read
// leaves the position where it was.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::size_t position() const { return position_; }
    // The comma operator makes the skip run before the comparison, so text that ends in blanks or
    // comments counts as ended. It also leaves the position on the first character of the next
    // call.
    bool atEnd() { return skipSpaceAndComments(), position_ >= text_.size(); }

    // Skips blanks and comments; false on a comment that never ends.
    bool skipSpaceAndComments()
    {
        while (position_ < text_.size()) {
            const std::string_view rest = text_.substr(position_);
            if (isSpace(rest.front())) {
                ++position_;
            } else if (rest.substr(0, 2) == "//" || rest.front() == '#') {
                const auto lineEnd = text_.find('\n', position_);
                // A line comment on the last line may have no newline; it then runs to the end of
                // the text.
                position_ = lineEnd == std::string_view::npos ? text_.size() : lineEnd + 1;
            } else if (rest.substr(0, 2) == "/*") {
                const auto commentEnd = text_.find("*/", position_ + 2);
                if (commentEnd == std::string_view::npos) {
                    return false;
                }
                position_ = commentEnd + 2;
            } else {
                break;
            }
        }
        return true;
    }

    bool consume(char expected)
    {
        skipSpaceAndComments();
        if (position_ < text_.size() && text_[position_] == expected) {
            ++position_;
            return true;
        }
        return false;
    }

    std::string_view identifier()
    {
        skipSpaceAndComments();
        const std::size_t start = position_;
        while (position_ < text_.size() && isIdentifierCharacter(text_[position_])) {
            ++position_;
        }
        return text_.substr(start, position_ - start);
    }

    // A quoted string with its quotes, as written; empty when there is none.
    std::string_view stringLiteral()
    {
        skipSpaceAndComments();
        if (position_ >= text_.size() || (text_[position_] != '"' && text_[position_] != '\'')) {
            return {};
        }
        const char quote = text_[position_];
        for (std::size_t at = position_ + 1; at < text_.size(); ++at) {
            if (text_[at] == '\\') {
                // Steps over the escaped character, so the inner quotes of "a\"b" do not end the
                // literal.
                ++at;
            } else if (text_[at] == quote) {
                const std::string_view literal = text_.substr(position_, at + 1 - position_);
                position_ = at + 1;
                return literal;
            }
        }
        return {};
    }

    // A string, true, false or an integer, as written; empty when none.
    std::string_view valueLiteral()
    {
        if (const std::string_view text = stringLiteral(); !text.empty()) {
            return text;
        }
        // stringLiteral() has already skipped blanks and comments, so this is where the value
        // itself starts.
        const std::size_t start = position_;
        const std::string_view word = identifier();
        if (word == "true" || word == "false") {
            return word;
        }
        // Digits are identifier characters too, so identifier() has consumed a number such as 42;
        // go back and read it as a number.
        position_ = start;
        if (position_ < text_.size() && (text_[position_] == '-' || text_[position_] == '+')) {
            ++position_;
        }
        const std::size_t digits = position_;
        while (position_ < text_.size() && isDigit(text_[position_])) {
            ++position_;
        }
        // A sign with no digits after it is not a number, so the sign is given back as well.
        if (position_ == digits) {
            position_ = start;
            return {};
        }
        return text_.substr(start, position_ - start);
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// One `user_pref(name, value);` call (or `pref`/`sticky_pref` with their
// attributes), or none when the text there is not one.
std::optional<MozillaPrefsFile::Pref> readPref(Scanner& scanner)
{
    // parse() calls atEnd() first, which has moved past blanks and comments; the range therefore
    // starts at the function name and an edit leaves a comment before it alone.
    const std::size_t begin = scanner.position();
    const std::string_view function = scanner.identifier();
    if (function != "user_pref" && function != "pref" && function != "sticky_pref") {
        return std::nullopt;
    }
    if (!scanner.consume('(')) {
        return std::nullopt;
    }
    // With no string literal the view is empty, which decodeString() rejects, so a call without a
    // quoted name ends here.
    const std::optional<std::string> name = MozillaPrefsFile::decodeString(scanner.stringLiteral());
    if (!name || !scanner.consume(',')) {
        return std::nullopt;
    }
    const std::string_view literal = scanner.valueLiteral();
    if (literal.empty()) {
        return std::nullopt;
    }
    // Accepts bare words after the value, as in pref("a", 1, locked). They are not kept in the
    // Pref, but they lie within its range.
    while (scanner.consume(',')) {
        if (scanner.identifier().empty()) {
            return std::nullopt;
        }
    }
    if (!scanner.consume(')') || !scanner.consume(';')) {
        return std::nullopt;
    }
    return MozillaPrefsFile::Pref{*name, std::string(literal), begin, scanner.position()};
}

std::optional<unsigned> hexValue(std::string_view digits)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // from_chars stops at the first character that is not a digit, so "4g" would give 4; requiring
    // the end to be reached rejects it.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// Splits the code point into six-bit groups behind a lead byte that tells the length. For example
// 0xE9 is below 0x800 and becomes 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A "\uXXXX" escape at the start of `text`, joined with the low half of a
// surrogate pair that follows it; `length` is what it spans.
std::optional<char32_t> unicodeEscape(std::string_view text, std::size_t& length)
{
    // Six characters are the backslash, the "u" and four hex digits, which start at offset 2.
    const std::optional<unsigned> first = text.size() >= 6 ? hexValue(text.substr(2, 4)) : std::nullopt;
    if (!first) {
        return std::nullopt;
    }
    length = 6;
    if (*first < 0xD800 || *first > 0xDBFF) {
        // A low half with no high half before it is not a character, so the escape is refused;
        // other values stand for themselves.
        return *first >= 0xDC00 && *first <= 0xDFFF ? std::nullopt : std::optional<char32_t>(*first);
    }
    const std::optional<unsigned> second =
        text.size() >= 12 && text.substr(6, 2) == "\\u" ? hexValue(text.substr(8, 4)) : std::nullopt;
    if (!second || *second < 0xDC00 || *second > 0xDFFF) {
        return std::nullopt;
    }
    length = 12;
    // Each half carries ten bits. For D83D and DE00 that is 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    return 0x10000 + ((*first - 0xD800) << 10) + (*second - 0xDC00);
}

}  // namespace

MozillaPrefsFile::MozillaPrefsFile(std::string text)
    : text_(std::move(text))
{
    parse();
}

// Reads calls until the end or the first thing that is not one; the
// application itself ignores the rest of a file after a syntax error.
void MozillaPrefsFile::parse()
{
    // Pref entries own copies of their strings, but begin and end are offsets into text_, so the
    // list is rebuilt whole rather than patched.
    prefs_.clear();
    Scanner scanner(text_);
    while (!scanner.atEnd()) {
        std::optional<Pref> pref = readPref(scanner);
        if (!pref) {
            break;
        }
        prefs_.push_back(std::move(*pref));
    }
}

// Searches from the back, so the last of several calls for one name wins. The pointer leads into
// prefs_ and is invalid after the next set().
const MozillaPrefsFile::Pref* MozillaPrefsFile::find(std::string_view name) const
{
    const auto found = std::find_if(prefs_.rbegin(), prefs_.rend(), [name](const Pref& pref) { return pref.name == name; });
    return found == prefs_.rend() ? nullptr : &*found;
}

std::optional<std::string> MozillaPrefsFile::stringValue(std::string_view name) const
{
    const Pref* pref = find(name);
    // A boolean or integer literal has no quotes, so it gives none, just like a name that is not
    // set.
    return pref ? decodeString(pref->literal) : std::nullopt;
}

void MozillaPrefsFile::set(const std::string& name, const std::optional<std::string>& literal)
{
    if (literal) {
        if (const Pref* pref = find(name)) {
            // Only the call that find() returns is rewritten; earlier calls for the same name
            // stay, and the later one overrides them.
            text_.replace(pref->begin, pref->end - pref->begin, line(name, *literal));
        } else {
            // Ends an unfinished last line first, so the new call does not join it, where a "//"
            // comment would swallow it.
            if (!text_.empty() && text_.back() != '\n') {
                text_ += '\n';
            }
            text_ += line(name, *literal) + "\n";
        }
    } else {
        // Goes from the last call to the first: erasing text shifts only what follows, so the
        // offsets of the calls still to be visited stay right.
        for (auto pref = prefs_.rbegin(); pref != prefs_.rend(); ++pref) {
            if (pref->name != name) {
                continue;
            }
            std::size_t end = pref->end;
            // Takes the newline directly after the call too, so that no empty line is left behind.
            if (end < text_.size() && text_[end] == '\n') {
                ++end;
            }
            text_.erase(pref->begin, end - pref->begin);
        }
    }
    parse();
}

std::optional<std::string> MozillaPrefsFile::decodeString(std::string_view literal)
{
    if (literal.size() < 2 || (literal.front() != '"' && literal.front() != '\'') || literal.back() != literal.front()) {
        return std::nullopt;
    }
    const std::string_view body = literal.substr(1, literal.size() - 2);
    std::string text;
    text.reserve(body.size());
    for (std::size_t at = 0; at < body.size(); ++at) {
        if (body[at] != '\\') {
            text += body[at];
            continue;
        }
        // The final quote was itself escaped, as in "abc\", so the literal has no real end.
        if (at + 1 >= body.size()) {
            return std::nullopt;
        }
        const char escaped = body[at + 1];
        // The number of characters the escape spans: 2 for the short ones, 4 for "\x41", and 6 or
        // 12 as set by unicodeEscape().
        std::size_t length = 2;
        if (escaped == 'n') {
            text += '\n';
        } else if (escaped == 'r') {
            text += '\r';
        } else if (escaped == '"' || escaped == '\'' || escaped == '\\') {
            text += escaped;
        } else if (const auto hex =
                       escaped == 'x' && at + 4 <= body.size() ? hexValue(body.substr(at + 2, 2)) : std::nullopt) {
            // The two digits are a code point, not a raw byte: "\xE9" adds the two UTF-8 bytes of
            // U+00E9.
            appendUtf8(text, *hex);
            length = 4;
        } else if (const auto code = escaped == 'u' ? unicodeEscape(body.substr(at), length) : std::nullopt) {
            appendUtf8(text, *code);
        } else {
            return std::nullopt;
        }
        // The loop's own increment accounts for the last character of the escape.
        at += length - 1;
    }
    return text;
}

// Escapes just the quote, the backslash and the two line breaks; other bytes, UTF-8 included, pass
// unchanged. decodeString() reverses it.
std::string MozillaPrefsFile::encodeString(std::string_view value)
{
    std::string literal = "\"";
    literal.reserve(value.size() + 2);
    for (const char c : value) {
        switch (c) {
        case '"':
            literal += "\\\"";
            break;
        case '\\':
            literal += "\\\\";
            break;
        case '\n':
            literal += "\\n";
            break;
        case '\r':
            literal += "\\r";
            break;
        default:
            literal += c;
        }
    }
    literal += '"';
    return literal;
}

// The name is encoded here but the literal is inserted as given, so a string value must have gone
// through encodeString() already.
std::string MozillaPrefsFile::line(const std::string& name, const std::string& literal)
{
    return "user_pref(" + encodeString(name) + ", " + literal + ");";
}

}  // namespace inkvane
