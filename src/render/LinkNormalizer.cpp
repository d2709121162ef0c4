#include "render/LinkNormalizer.h"

#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace inkvane {
namespace {

constexpr bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::shared_mutex regionMutex;
std::string& phoneRegion()
{
    static std::string region = "US";
    return region;
}

// Texts that cannot be a phone number are turned away before the detector
// runs: it is by far the slowest rule, and most links are web or e-mail
// addresses. A phone number has digits and only separators beside them
// (letters only for an extension such as "ext. 12" or "x12").
bool mayBePhoneNumber(std::string_view text)
{
    int digits = 0;
    for (const char c : text) {
        if (isAsciiDigit(c)) {
            ++digits;
        } else if (c == '@' || c == ':' || c == '/' || c == '_' || c == '=' || c == '?' || c == '&') {
            return false;
        } else if (isAsciiLetter(c) && std::string_view("extETX").find(c) == std::string_view::npos) {
            return false;
        }
    }
    return digits >= 3;
}

bool detectWholePhoneNumber(std::string_view text, const std::string& region)
{
    using i18n::phonenumbers::PhoneNumberMatch;
    using i18n::phonenumbers::PhoneNumberMatcher;
    using i18n::phonenumbers::PhoneNumberUtil;
    const std::string input(text);
    PhoneNumberMatcher matcher(*PhoneNumberUtil::GetInstance(), input, region, PhoneNumberMatcher::POSSIBLE,
                               /*max_tries=*/16);
    if (!matcher.HasNext()) {
        return false;
    }
    PhoneNumberMatch match;
    matcher.Next(&match);
    return match.start() == 0 && match.raw_string().size() == input.size();
}

// Looks texts up without copying them into a key first.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Remembers recent answers: the editor renders the same links on every
// keystroke. Per thread, so concurrent renders never wait on each other.
bool cachedWholePhoneNumber(std::string_view text)
{
    std::string region;
    {
        std::shared_lock lock(regionMutex);
        region = phoneRegion();
    }
    thread_local std::unordered_map<std::string, bool, TextHash, std::equal_to<>> answers;
    thread_local std::string answersRegion;
    if (answersRegion != region || answers.size() > 4096) {
        answers.clear();
        answersRegion = region;
    }
    if (const auto found = answers.find(text); found != answers.end()) {
        return found->second;
    }
    const bool answer = detectWholePhoneNumber(text, region);
    answers.emplace(std::string(text), answer);
    return answer;
}

constexpr std::array<bool, 256> uriCharacters = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = isAsciiLetter(static_cast<char>(c)) || isAsciiDigit(static_cast<char>(c));
    }
    for (const char c : std::string_view("-._~:/?#[]@!$&'()*+,;=")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

bool isUriCharacter(char c) { return uriCharacters[static_cast<unsigned char>(c)]; }

}  // namespace

bool LinkNormalizer::isWholePhoneNumber(std::string_view text)
{
    return mayBePhoneNumber(text) && cachedWholePhoneNumber(text);
}

// The whole text matches [A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,64}.
// Neither class holds "@", so there is exactly one; the last class holds no
// ".", so the domain splits at its last dot.
bool LinkNormalizer::isWholeEmailAddress(std::string_view text)
{
    const auto at = text.find('@');
    if (at == 0 || at == std::string_view::npos) {
        return false;
    }
    const std::string_view local = text.substr(0, at);
    const std::string_view domain = text.substr(at + 1);
    for (const char c : local) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '.' && c != '_' && c != '%' && c != '+' && c != '-') {
            return false;
        }
    }
    const auto dot = domain.rfind('.');
    if (dot == 0 || dot == std::string_view::npos) {
        return false;
    }
    for (const char c : domain.substr(0, dot)) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '.' && c != '-') {
            return false;
        }
    }
    const std::string_view topLevel = domain.substr(dot + 1);
    if (topLevel.size() < 2 || topLevel.size() > 64) {
        return false;
    }
    for (const char c : topLevel) {
        if (!isAsciiLetter(c)) {
            return false;
        }
    }
    return true;
}

// A URI reference (RFC 3986 characters, well-formed percent escapes, at
// most one fragment) that begins with a scheme: a letter, then letters,
// digits, "+", "-" or ".", then ":".
bool LinkNormalizer::isUrlWithScheme(std::string_view text)
{
    if (text.empty() || !isAsciiLetter(text.front())) {
        return false;
    }
    std::size_t pos = 1;
    while (pos < text.size() && (isAsciiLetter(text[pos]) || isAsciiDigit(text[pos]) || text[pos] == '+' ||
                                 text[pos] == '-' || text[pos] == '.')) {
        ++pos;
    }
    if (pos == text.size() || text[pos] != ':') {
        return false;
    }
    bool inFragment = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
                return false;
            }
            i += 2;
        } else if (c == '#') {
            if (inFragment) {
                return false;
            }
            inFragment = true;
        } else if (!isUriCharacter(c)) {
            return false;
        }
    }
    return true;
}

std::string LinkNormalizer::normalizedLink(std::string_view text)
{
    if (isWholePhoneNumber(text)) {
        return "tel:" + std::string(text);
    }
    if (isWholeEmailAddress(text)) {
        return "mailto:" + std::string(text);
    }
    if (isUrlWithScheme(text)) {
        return std::string(text);
    }
    return "https://" + std::string(text);
}

bool LinkNormalizer::isSafeHref(std::string_view href)
{
    const std::string_view scheme = href.substr(0, href.find(':'));
    if (scheme.size() == href.size()) {
        return false;
    }
    const auto is = [scheme](std::string_view name) {
        return std::equal(scheme.begin(), scheme.end(), name.begin(), name.end(), [](char a, char b) {
            return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
        });
    };
    return is("http") || is("https") || is("mailto") || is("tel") || is("sms");
}

void LinkNormalizer::setPhoneRegion(const std::string& regionCode)
{
    std::unique_lock lock(regionMutex);
    phoneRegion() = regionCode;
}

}  // namespace inkvane
