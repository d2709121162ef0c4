#include "mailclients/MozillaProfileLock.h"

#include <fcntl.h>
#include <unistd.h>

namespace inkvane {

// Asks the kernel whether another process holds a lock on the file; a
// stale file left behind by a crash holds none.
bool MozillaProfileLock::isInUse(const std::filesystem::path& profileDirectory)
{
    const std::filesystem::path lockFile = profileDirectory / ".parentlock";
    const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

}  // namespace inkvane
