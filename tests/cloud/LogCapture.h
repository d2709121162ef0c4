/*
 * Gathers debug log lines in memory while an instance is alive, guarding them with a mutex so that
 * logging and searching may happen on different threads. Keep one instance alive at a time: the
 * destructor installs an empty sink and does not put an earlier one back.
 */
#pragma once

#include "core/DebugLog.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace inkvane::testing {

// Collects the debug log lines written while it lives.
class LogCapture {
public:
    LogCapture()
    {
        DebugLog::setEnabled(true);
        DebugLog::setSink([this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~LogCapture()
    {
        // The sink captures this, so it is removed before the members it writes to are destroyed.
        DebugLog::setSink({});
        DebugLog::setEnabled(false);
    }

    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool contains(const std::string& line) const
    {
        const auto all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    bool containsPrefix(const std::string& prefix) const
    {
        const auto all = lines();
        return std::any_of(all.begin(), all.end(), [&](const std::string& line) { return line.starts_with(prefix); });
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace inkvane::testing
