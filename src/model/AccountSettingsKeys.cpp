/*
 * Builds settings keys by percent-encoding an account id and putting it between "accounts/" and
 * the setting's name.
 */
#include "model/AccountSettingsKeys.h"

#include <cstdio>

namespace inkvane {

namespace {

bool keptAsItIs(unsigned char character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9') || character == '-' || character == '_';
}

}  // namespace

std::string AccountSettingsKeys::encodedId(const std::string& accountId)
{
    // No encoding of a non-empty id gives a lone "%".
    if (accountId.empty())
        return "%";
    std::string encoded;
    for (const unsigned char character : accountId) {
        if (keptAsItIs(character)) {
            encoded += static_cast<char>(character);
        } else {
            char escape[4];
            // "a/b" becomes "a%2Fb". "%" is escaped too, so different ids cannot end up the same.
            // The buffer holds three characters and the closing null.
            std::snprintf(escape, sizeof escape, "%%%02X", character);
            encoded += escape;
        }
    }
    return encoded;
}

std::string AccountSettingsKeys::group(const std::string& accountId)
{
    return "accounts/" + encodedId(accountId);
}

std::string AccountSettingsKeys::key(const std::optional<std::string>& accountId, std::string_view name)
{
    // No account and an empty id differ: the first gives "name", the second "accounts/%/name".
    if (!accountId)
        return std::string(name);
    return group(*accountId) + "/" + std::string(name);
}

}  // namespace inkvane
