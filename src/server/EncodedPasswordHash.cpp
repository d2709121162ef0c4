/*
 * Turns Argon2id hash records into their one-line text and back. Writing joins the numbers with
 * the salt and hash in base64, stripped of padding. Reading splits at '$' and then at ',', and
 * gives nothing as soon as a part is missing, misplaced or malformed, so a caller gets either a
 * complete record or none.
 */
#include "server/EncodedPasswordHash.h"

#include "server/Crypto.h"

#include <charconv>
#include <vector>

namespace inkvane {
namespace {

std::string unpaddedBase64(std::string_view bytes)
{
    std::string text = Crypto::base64(bytes);
    // For empty text the search gives npos, and npos + 1 wraps to 0, so the erase is still valid.
    text.erase(text.find_last_not_of('=') + 1);
    return text;
}

std::optional<std::string> decodeUnpaddedBase64(std::string_view text)
{
    std::string padded(text);
    // Restores the length to a multiple of four: 22 characters get two '=', 43 get one, and the
    // outer % 4 keeps 44 from getting four.
    padded.append((4 - padded.size() % 4) % 4, '=');
    return Crypto::decodeBase64(padded);
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        // At the last part `end` is npos, and substr cuts the oversized count down to the rest of
        // the text. Empty parts are kept.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The number after `name=` in `part`, the whole rest being digits.
std::optional<std::uint32_t> parameter(std::string_view part, std::string_view name)
{
    if (!part.starts_with(name) || part.size() <= name.size() || part[name.size()] != '=') {
        return std::nullopt;
    }
    const std::string_view digits = part.substr(name.size() + 1);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Refuses trailing text such as "19x", an empty number and one too large for 32 bits.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string EncodedPasswordHash::text() const
{
    return "$argon2id$v=" + std::to_string(version) + "$m=" + std::to_string(memoryKiB)
        + ",t=" + std::to_string(passes) + ",p=" + std::to_string(lanes) + "$" + unpaddedBase64(salt)
        + "$" + unpaddedBase64(hash);
}

std::optional<EncodedPasswordHash> EncodedPasswordHash::parse(std::string_view text)
{
    const auto parts = split(text, '$');
    // The leading '$' yields an empty first part, which makes six parts in all.
    if (parts.size() != 6 || !parts[0].empty() || parts[1] != "argon2id") {
        return std::nullopt;
    }
    const auto costs = split(parts[3], ',');
    if (costs.size() != 3) {
        return std::nullopt;
    }
    const auto version = parameter(parts[2], "v");
    const auto memoryKiB = parameter(costs[0], "m");
    const auto passes = parameter(costs[1], "t");
    const auto lanes = parameter(costs[2], "p");
    auto salt = decodeUnpaddedBase64(parts[4]);
    auto hash = decodeUnpaddedBase64(parts[5]);
    if (!version || !memoryKiB || !passes || !lanes || !salt || !hash || salt->empty() || hash->empty()) {
        return std::nullopt;
    }
    return EncodedPasswordHash{*version, *memoryKiB, *passes, *lanes, std::move(*salt), std::move(*hash)};
}

}  // namespace inkvane
