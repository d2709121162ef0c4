#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <sys/types.h>

namespace inkvane {

// Every command works on the data folder as the user who owns it: files
// another user (root, say) creates there could not be written by the
// service afterwards.
class DataFolderOwner {
public:
    // Why `user` must not work on `dataFolder`, naming the user to run as;
    // none when it may (it owns the folder, or the folder does not exist
    // yet and will be its own).
    static std::optional<std::string> refusal(const std::filesystem::path& dataFolder, uid_t user);
    // The name of the account `user`, or "#<number>" (as sudo -u takes it).
    static std::string userName(uid_t user);
};

}  // namespace inkvane
