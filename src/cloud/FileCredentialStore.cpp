/*
 * Keeps one secret in one file, written with owner-only permissions and read back only after the
 * file's kind, owner and mode have been checked. Account ids are ignored, so saving replaces and
 * removing deletes whatever session is there. File failures end in the debug log or a return
 * value, not in an exception.
 */
#include "cloud/FileCredentialStore.h"

#include "core/AppConfig.h"
#include "core/DebugLog.h"
#include "core/FileText.h"

#include <sys/stat.h>
#include <unistd.h>

namespace inkvane {
namespace {

namespace fs = std::filesystem;

constexpr auto ownerOnlyFile = fs::perms::owner_read | fs::perms::owner_write;

}  // namespace

FileCredentialStore::FileCredentialStore(fs::path file, CreatedNotice onCreated, RefusedNotice onRefused)
    : file_(std::move(file)), onCreated_(std::move(onCreated)), onRefused_(std::move(onRefused))
{
}

std::optional<fs::path> FileCredentialStore::cliSessionFile()
{
    const auto settings = AppConfig::userSettingsPath();
    if (!settings) {
        return std::nullopt;
    }
    return settings->parent_path() / "cli-session.json";
}

std::optional<std::string> FileCredentialStore::untrustedBecause(const fs::path& file)
{
    struct stat status {};
    // lstat looks at a link itself, so a symbolic link fails the plain-file test below even when
    // it points at a proper file.
    if (::lstat(file.c_str(), &status) != 0) {
        return "it cannot be examined";
    }
    if (!S_ISREG(status.st_mode)) {
        return "it is not a plain file";
    }
    if (status.st_uid != ::geteuid()) {
        return "it belongs to another user";
    }
    // Any group or other bit is enough: mode 0600 passes, while 0640 leaves 0040 and is refused.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return "other users can read or change it";
    }
    return std::nullopt;
}

std::optional<std::string> FileCredentialStore::load()
{
    std::error_code error;
    // A missing file is the ordinary signed-out case and gives no notice. symlink_status makes a
    // dangling link count as present, so it is reported as refused.
    if (!fs::exists(fs::symlink_status(file_, error))) {
        return std::nullopt;
    }
    if (const auto reason = untrustedBecause(file_)) {
        debugLog("The saved sign-in in " + file_.string() + " was ignored: " + *reason);
        if (onRefused_) {
            onRefused_(file_, *reason);
        }
        return std::nullopt;
    }
    try {
        return FileText::read(file_);
    } catch (const FileError& failure) {
        debugLog(std::string("The saved sign-in could not be read: ") + failure.what());
        return std::nullopt;
    }
}

void FileCredentialStore::save(const std::string&, const std::string& secret)
{
    std::error_code error;
    // Asked before writing, since afterwards the file exists either way and the notice of its
    // creation could not be decided.
    const bool existed = fs::exists(file_, error);
    try {
        fs::create_directories(file_.parent_path());
        FileText::writeAtomically(file_, secret, ownerOnlyFile);
    } catch (const std::exception& failure) {
        debugLog(std::string("The sign-in could not be saved: ") + failure.what());
        return;
    }
    if (!existed && onCreated_) {
        onCreated_(file_);
    }
}

bool FileCredentialStore::remove(const std::string&)
{
    std::error_code error;
    // Removing a file that is not there sets no error, so it counts as success.
    fs::remove(file_, error);
    return !error;
}

// With a single session in the file there is no separate mark for the last one, so forgetting it
// deletes the file; the empty id is unused.
void FileCredentialStore::forgetLast() { remove({}); }

}  // namespace inkvane
