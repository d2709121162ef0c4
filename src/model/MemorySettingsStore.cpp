/*
 * Holds settings in a map in memory, each value being either bytes or text. The two kinds are kept
 * apart: reading a key as the other kind gives no value, although contains reports it, and writing
 * either kind replaces whatever was there.
 */
#include "model/MemorySettingsStore.h"

namespace inkvane {

bool MemorySettingsStore::contains(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<std::string> MemorySettingsStore::binaryValue(std::string_view key) const
{
    const auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<std::string>(found->second)) {
        return std::nullopt;
    }
    return std::get<std::string>(found->second);
}

void MemorySettingsStore::setBinaryValue(std::string_view key, std::string_view bytes)
{
    values_.insert_or_assign(std::string(key), Value(std::string(bytes)));
}

void MemorySettingsStore::moveValue(std::string_view from, std::string_view to)
{
    const auto found = values_.find(from);
    if (found == values_.end()) {
        return;
    }
    // The value is taken out before the erase invalidates `found`. Erasing before inserting also
    // keeps the value when both keys are the same. A value already under `to` is overwritten.
    Value value = std::move(found->second);
    values_.erase(found);
    values_.insert_or_assign(std::string(to), std::move(value));
}

void MemorySettingsStore::remove(std::string_view key)
{
    // Removes the key and the group below it: "a" takes "a" and "a/b" with it, but the slash
    // spares "ab".
    const std::string group = std::string(key) + '/';
    for (auto value = values_.begin(); value != values_.end();) {
        if (value->first == key || value->first.rfind(group, 0) == 0) {
            // erase returns the next position; the erased iterator must not be advanced.
            value = values_.erase(value);
        } else {
            ++value;
        }
    }
}

void MemorySettingsStore::setTextValue(std::string_view key, std::string_view text)
{
    values_.insert_or_assign(std::string(key), Value(Text{std::string(text)}));
}

std::optional<std::string> MemorySettingsStore::textValue(std::string_view key) const
{
    const auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<Text>(found->second)) {
        return std::nullopt;
    }
    return std::get<Text>(found->second).text;
}

std::vector<std::string> MemorySettingsStore::keys() const
{
    std::vector<std::string> names;
    for (const auto& [key, value] : values_) {
        names.push_back(key);
    }
    return names;
}

}  // namespace inkvane
