#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace inkvane {

// What installing a signature replaced in a mail client's configuration,
// per identity, so that uninstalling can put it back: a small JSON file
// beside the configuration. An identity's values are kept from its first
// installation until it is uninstalled; later installations keep them.
class OriginalValues {
public:
    // Throws MailClientError when the file exists but cannot be read.
    explicit OriginalValues(std::filesystem::path file);

    bool holds(const std::string& identityKey) const { return data_.contains(identityKey); }
    // The values kept for the identity; it must be held.
    const nlohmann::json& of(const std::string& identityKey) const { return data_.at(identityKey); }
    void remember(const std::string& identityKey, nlohmann::json values);
    // Drops the identity's values; the file goes when none are left.
    void forget(const std::string& identityKey);

private:
    void save() const;

    std::filesystem::path file_;
    nlohmann::json data_;
};

}  // namespace inkvane
