#pragma once

#include "cloud/CredentialStore.h"

#include <filesystem>
#include <functional>

namespace inkvane {

// Keeps the session in a file that only its owner can read or write: where
// a command-line tool keeps its sign-in when no keyring answers (servers,
// containers, CI), as well-known tools do. `onCreated` hears the file's
// path whenever saving creates it.
class FileCredentialStore : public CredentialStore {
public:
    using CreatedNotice = std::function<void(const std::filesystem::path& file)>;

    explicit FileCredentialStore(std::filesystem::path file, CreatedNotice onCreated = {});

    std::optional<std::string> load() override;
    void save(const std::string& secret) override;
    bool remove() override;

    // cli-session.json in the user's Inkvane configuration folder.
    static std::filesystem::path cliSessionFile();

private:
    std::filesystem::path file_;
    CreatedNotice onCreated_;
};

}  // namespace inkvane
