#include "mailclients/ConfigFileWriter.h"

#include "core/FileText.h"
#include "mailclients/MailClientError.h"

namespace inkvane {
namespace {

std::filesystem::path resolved(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(file, error)) {
        return file;
    }
    const std::filesystem::path target = std::filesystem::read_symlink(file, error);
    return error ? file : (target.is_absolute() ? target : file.parent_path() / target);
}

// Keeps the current content beside the file; returns its permissions, or
// none when there is no file yet.
std::optional<std::filesystem::perms> keepBackup(const std::filesystem::path& file)
{
    const std::optional<std::string> current = ConfigFileWriter::readIfPresent(file);
    if (!current) {
        return std::nullopt;
    }
    const std::filesystem::perms permissions = std::filesystem::status(file).permissions();
    FileText::writeAtomically(ConfigFileWriter::backupPath(file), *current, permissions);
    return permissions;
}

}  // namespace

void ConfigFileWriter::write(const std::filesystem::path& file, std::string_view content)
{
    const std::filesystem::path target = resolved(file);
    try {
        const std::optional<std::filesystem::perms> permissions = keepBackup(target);
        FileText::writeAtomically(target, content, permissions);
    } catch (const std::exception& error) {
        throw MailClientError(error.what());
    }
}

void ConfigFileWriter::remove(const std::filesystem::path& file)
{
    const std::filesystem::path target = resolved(file);
    try {
        if (keepBackup(target)) {
            std::filesystem::remove(target);
        }
    } catch (const std::exception& error) {
        throw MailClientError(error.what());
    }
}

std::filesystem::path ConfigFileWriter::backupPath(const std::filesystem::path& file)
{
    std::filesystem::path backup = file;
    backup += ".inkvane-backup";
    return backup;
}

std::optional<std::string> ConfigFileWriter::readIfPresent(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return std::nullopt;
    }
    try {
        return FileText::read(file);
    } catch (const FileError& failure) {
        throw MailClientError(failure.what());
    }
}

}  // namespace inkvane
