#pragma once

#include <filesystem>

namespace inkvane {

// Where the shipped read-only files live: $INKVANE_DATA_DIR when set,
// otherwise share/inkvane beside the running program's bin/ directory (the
// build tree mirrors the installed layout).
class DataPaths {
public:
    static std::filesystem::path dataDirectory();
    static std::filesystem::path resourceDirectory() { return dataDirectory() / "resources"; }
    static std::filesystem::path configDirectory() { return dataDirectory() / "config"; }
};

}  // namespace inkvane
