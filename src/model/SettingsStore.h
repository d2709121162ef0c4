#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace inkvane {

// A per-user key-value settings store. Writes replace a value as a whole:
// a reader sees either the old or the new value, never a mixture.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual bool contains(std::string_view key) const = 0;
    // The bytes under `key`; none when missing or not binary data.
    virtual std::optional<std::string> binaryValue(std::string_view key) const = 0;
    virtual void setBinaryValue(std::string_view key, std::string_view bytes) = 0;
    // Moves whatever is stored under `from` (of any type) to `to`.
    virtual void moveValue(std::string_view from, std::string_view to) = 0;
    // Removes the value under `key` and every value under "`key`/".
    virtual void remove(std::string_view key) = 0;
};

}  // namespace inkvane
