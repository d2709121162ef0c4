#include "cloud/FileCredentialStore.h"

#include "core/AppConfig.h"
#include "core/DebugLog.h"
#include "core/FileText.h"

namespace inkvane {
namespace {

namespace fs = std::filesystem;

constexpr auto ownerOnlyFile = fs::perms::owner_read | fs::perms::owner_write;

}  // namespace

FileCredentialStore::FileCredentialStore(fs::path file, CreatedNotice onCreated)
    : file_(std::move(file)), onCreated_(std::move(onCreated))
{
}

fs::path FileCredentialStore::cliSessionFile()
{
    const auto settings = AppConfig::userSettingsPath();
    return (settings ? settings->parent_path() : fs::current_path()) / "cli-session.json";
}

std::optional<std::string> FileCredentialStore::load()
{
    std::error_code error;
    if (!fs::exists(file_, error)) {
        return std::nullopt;
    }
    try {
        return FileText::read(file_);
    } catch (const FileError& failure) {
        debugLog(std::string("The saved sign-in could not be read: ") + failure.what());
        return std::nullopt;
    }
}

void FileCredentialStore::save(const std::string& secret)
{
    std::error_code error;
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

bool FileCredentialStore::remove()
{
    std::error_code error;
    fs::remove(file_, error);
    return !error;
}

}  // namespace inkvane
