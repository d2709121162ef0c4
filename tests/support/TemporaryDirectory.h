/*
 * Names each directory from the process ID and a counter, such as inkvane-test-4711-0, so that
 * parallel test processes and several objects in one process stay apart.
 */
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace inkvane::testing {

// A fresh directory under the system's temporary folder, removed with
// everything in it when the object goes away.
class TemporaryDirectory {
public:
    TemporaryDirectory()
        : path_(std::filesystem::temp_directory_path() /
                ("inkvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++)))
    {
        // A process ID can come round again, so leftovers of an earlier run are cleared first.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TemporaryDirectory()
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    static std::atomic<int>& counter()
    {
        static std::atomic<int> next{0};
        return next;
    }
    std::filesystem::path path_;
};

}  // namespace inkvane::testing
