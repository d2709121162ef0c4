#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace inkvane {

// Values the application needs that are not part of its logic: addresses,
// the support e-mail, the placeholder logo. Read from config/settings.json
// in the data directory, then overridden key by key from the user's own
// settings.json (~/.config/Inkvane/settings.json).
struct AppConfig {
    std::string supportEmail = "support@inkvane.app";
    std::string termsOfUseUrl;
    std::string privacyPolicyUrl;
    std::string placeholderLogoUrl;
    // Tutorial addresses of the help sheet; an empty one opens the guide
    // shipped with the application instead.
    std::string creatingTheSignatureTutorialUrl;
    std::string thunderbirdTutorialUrl;
    std::string evolutionTutorialUrl;
    std::string outlookTutorialUrl;
    std::string mailForMacTutorialUrl;
    std::string gmailTutorialUrl;
    std::string office365TutorialUrl;
    std::string sparkTutorialUrl;
    std::string reviewPageUrl;
    // Two-letter region of the national phone number forms recognised in
    // links; empty: the region of the user's locale.
    std::string phoneRegion;

    // The shipped defaults with the user's overrides applied. A file that
    // cannot be read or parsed is skipped (and logged); unknown keys are
    // ignored.
    static AppConfig load();
    static AppConfig loadFrom(const std::filesystem::path& defaults,
                              const std::optional<std::filesystem::path>& overrides);
    // $XDG_CONFIG_HOME/Inkvane/settings.json, or ~/.config/...; none when
    // neither variable is set.
    static std::optional<std::filesystem::path> userSettingsPath();
};

}  // namespace inkvane
