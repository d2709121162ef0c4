#pragma once

#include <string>

namespace inkvane {

// The address of one stored object or folder under the bucket root.
class StorageReference {
public:
    // The bucket's root reference.
    StorageReference() = default;

    // The reference of `path` below this one; "/" separates folders, and
    // empty components are dropped.
    StorageReference child(const std::string& path) const;
    // The path from the root, without a leading "/" ("" for the root).
    const std::string& fullPath() const { return fullPath_; }
    // The last path component ("" for the root).
    std::string name() const;

    bool operator==(const StorageReference&) const = default;

private:
    explicit StorageReference(std::string fullPath) : fullPath_(std::move(fullPath)) {}

    std::string fullPath_;
};

}  // namespace inkvane
