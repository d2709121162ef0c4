#pragma once

#include "cloud/CredentialStore.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace inkvane {

// Keeps the session in a file that only its owner can read or write: where
// a command-line tool keeps its sign-in when no keyring answers (servers,
// containers, CI), as well-known tools do. The file holds the program's one
// current session: saving another account's replaces it. `onCreated` hears the file's
// path whenever saving creates it. A file that is not the user's own plain
// file, or that others may read or write, is not trusted: loading ignores
// it and `onRefused` hears why.
class FileCredentialStore : public CredentialStore {
public:
    using CreatedNotice = std::function<void(const std::filesystem::path& file)>;
    using RefusedNotice = std::function<void(const std::filesystem::path& file, const std::string& reason)>;

    explicit FileCredentialStore(std::filesystem::path file, CreatedNotice onCreated = {},
                                 RefusedNotice onRefused = {});

    std::optional<std::string> load() override;
    void save(const std::string& accountId, const std::string& secret) override;
    bool remove(const std::string& accountId) override;
    void forgetLast() override;

    // cli-session.json in the user's Inkvane configuration folder; none
    // when no configuration folder is known (neither XDG_CONFIG_HOME nor HOME
    // is set), as a session never goes into whatever folder is current.
    static std::optional<std::filesystem::path> cliSessionFile();

private:
    // Why the file must not be trusted; none when it is the user's own
    // plain file that only they can read and write.
    static std::optional<std::string> untrustedBecause(const std::filesystem::path& file);

    std::filesystem::path file_;
    CreatedNotice onCreated_;
    RefusedNotice onRefused_;
};

}  // namespace inkvane
