/*
 * Reads, replaces and removes configuration files, turning failures of the file layer into
 * MailClientError. Writing and removing first resolve a symbolic link to its target, and a write
 * carries the target's permissions over to the new content.
 */
#include "mailclients/ConfigFileWriter.h"

#include "core/FileText.h"
#include "mailclients/MailClientError.h"

namespace inkvane {
namespace {

// The atomic write ends in a rename, which would replace the link itself instead of the file
// behind it.
std::filesystem::path resolved(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(file, error)) {
        return file;
    }
    const std::filesystem::path target = std::filesystem::read_symlink(file, error);
    // A relative target counts from the link's own folder: a link /a/b/conf to ../c/conf gives
    // /a/b/../c/conf.
    return error ? file : (target.is_absolute() ? target : file.parent_path() / target);
}

// The file's permissions, or none when there is no file yet.
std::optional<std::filesystem::perms> permissionsOf(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error || !std::filesystem::exists(status)) {
        return std::nullopt;
    }
    return status.permissions();
}

}  // namespace

void ConfigFileWriter::write(const std::filesystem::path& file, std::string_view content)
{
    const std::filesystem::path target = resolved(file);
    try {
        FileText::writeAtomically(target, content, permissionsOf(target));
    } catch (const std::exception& error) {
        throw MailClientError(error.what());
    }
}

void ConfigFileWriter::remove(const std::filesystem::path& file)
{
    const std::filesystem::path target = resolved(file);
    try {
        // A missing file makes this return false rather than throw.
        std::filesystem::remove(target);
    } catch (const std::exception& error) {
        throw MailClientError(error.what());
    }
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
