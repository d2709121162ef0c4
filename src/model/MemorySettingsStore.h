#pragma once

#include "model/SettingsStore.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace inkvane {

// A settings store held in memory, for tools and tests. Values may also be
// non-binary (text), as a platform store may hold them.
class MemorySettingsStore : public SettingsStore {
public:
    bool contains(std::string_view key) const override;
    std::optional<std::string> binaryValue(std::string_view key) const override;
    void setBinaryValue(std::string_view key, std::string_view bytes) override;
    void moveValue(std::string_view from, std::string_view to) override;
    void remove(std::string_view key) override;

    void setTextValue(std::string_view key, std::string_view text);
    std::optional<std::string> textValue(std::string_view key) const;
    std::vector<std::string> keys() const;

private:
    struct Text {
        std::string text;
    };
    using Value = std::variant<std::string, Text>;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace inkvane
