#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace inkvane {

// The computer user's profile in local mode: which account of the embedded
// backend it is, recorded in <backend data>/local-profile.json. It is made
// without asking anything, and signed in with custom tokens.
class LocalProfile {
public:
    using SavedSignIn = std::function<std::optional<QString>()>;

    // The recorded profile's uid. Without one: after an upgrade from a
    // version that signed in with e-mail addresses, the account that was
    // signed in (the sign-in `savedSignIn` still holds, else the one signed
    // in last among `accountsBySignIn`), so that everything stays as it
    // was; on a fresh start a new one. Either is recorded for the next start.
    static QString establish(const std::filesystem::path& dataDirectory,
                             const std::vector<std::string>& accountsBySignIn, const SavedSignIn& savedSignIn);
    // A new, empty profile in place of the recorded one.
    static QString renew(const std::filesystem::path& dataDirectory);
    static std::optional<QString> recorded(const std::filesystem::path& dataDirectory);

private:
    static QString record(const std::filesystem::path& dataDirectory, const QString& uid);
    static std::filesystem::path file(const std::filesystem::path& dataDirectory);
};

}  // namespace inkvane
