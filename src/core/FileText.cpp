/*
 * Reads whole files through POSIX descriptors and replaces files by way of a temporary sibling. A
 * write goes through create, permissions, data, fsync and rename in that order, and a failure on
 * the way removes the temporary file and leaves the target as it was. Failed system calls that
 * matter to the result end in a FileError built from errno.
 */
#include "core/FileText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <iterator>
#include <random>
#include <sys/stat.h>
#include <sstream>
#include <unistd.h>

namespace inkvane {
namespace {

// Reads errno, so it must run before another call can change it; callers that clean up first save
// and restore the value.
[[noreturn]] void failWithErrno(const std::string& what, const std::filesystem::path& path)
{
    throw FileError(what + " " + path.string() + ": " + std::strerror(errno));
}

std::string readStream(std::istream& in)
{
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeAll(int fd, std::string_view bytes, const std::filesystem::path& path)
{
    // write may accept only part of the bytes, so the loop drops what was taken and goes on with
    // the rest.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            failWithErrno("cannot write", path);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Staying in the same folder keeps both names on one file system, which rename needs.
std::filesystem::path temporarySibling(const std::filesystem::path& path)
{
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::filesystem::path temporary = path;
    temporary += ".tmp-" + std::to_string(random());
    return temporary;
}

}  // namespace

std::string FileText::read(const std::filesystem::path& path)
{
    if (path == "-") {
        return readStream(std::cin);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failWithErrno("cannot read", path);
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int savedErrno = errno;
            ::close(fd);
            errno = savedErrno;
            failWithErrno("cannot read", path);
        }
        if (count == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return bytes;
}

void FileText::writeAtomically(const std::filesystem::path& path, std::string_view bytes,
                               std::optional<std::filesystem::perms> permissions)
{
    const std::filesystem::path temporary = temporarySibling(path);
    const mode_t mode = permissions ? static_cast<mode_t>(*permissions & std::filesystem::perms::mask) : 0644;
    // O_EXCL makes a clash with an existing name fail instead of overwriting that file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        failWithErrno("cannot write", path);
    }
    try {
        // open reduces the mode by the umask (0664 becomes 0644 under 022), so requested
        // permissions are set again exactly.
        if (permissions && ::fchmod(fd, mode) != 0) {
            failWithErrno("cannot set the permissions of", path);
        }
        writeAll(fd, bytes, path);
        // The data must reach the disk before the rename, or a crash could leave the final name on
        // an incomplete file.
        if (::fsync(fd) != 0) {
            failWithErrno("cannot flush", path);
        }
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    ::close(fd);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int savedErrno = errno;
        ::unlink(temporary.c_str());
        errno = savedErrno;
        failWithErrno("cannot replace", path);
    }
}

}  // namespace inkvane
