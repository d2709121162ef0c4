/*
 * Compares the owner of the data folder with the user running the command and, if they differ,
 * words a refusal that names both accounts.
 */
#include "server/DataFolderOwner.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace inkvane {

std::optional<std::string> DataFolderOwner::refusal(const std::filesystem::path& dataFolder, uid_t user)
{
    struct stat status {};
    if (::stat(dataFolder.c_str(), &status) != 0 || status.st_uid == user) {
        return std::nullopt;
    }
    const std::string owner = userName(status.st_uid);
    return "the data folder " + dataFolder.string() + " belongs to " + owner + ", not " + userName(user)
        + "; run the command as its owner, e.g. sudo -u " + owner + " inkvane-server ...";
}

std::string DataFolderOwner::userName(uid_t user)
{
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // A user without an entry also returns 0, but leaves found null. The name points into buffer,
    // so it is copied out before returning.
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        return found->pw_name;
    }
    return "#" + std::to_string(user);
}

}  // namespace inkvane
