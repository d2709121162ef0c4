#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace inkvane {

// The debug console: single plain-text lines without levels. Off unless a
// program switches it on (`--verbose`, INKVANE_DEBUG) or a test installs a
// sink to read what was written.
class DebugLog {
public:
    using Sink = std::function<void(std::string_view)>;

    static void write(std::string_view message);
    static bool enabled();
    static void setEnabled(bool on);
    // Replaces where enabled messages go (standard error by default). An
    // empty sink restores standard error.
    static void setSink(Sink sink);
};

// Shorthand used across the code base.
inline void debugLog(std::string_view message) { DebugLog::write(message); }

}  // namespace inkvane
