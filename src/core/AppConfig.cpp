/*
 * Fills an AppConfig from two JSON files through one table that pairs each key with its member.
 * The defaults file is applied first and the user's file over it, so a member keeps its initial
 * value unless one of them supplies a string. Failures are logged rather than passed on.
 */
#include "core/AppConfig.h"

#include "core/DataPaths.h"
#include "core/DebugLog.h"
#include "core/FileText.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <utility>

namespace inkvane {
namespace {

using Field = std::string AppConfig::*;

// Loading knows only the keys listed here, so a new setting needs an entry in this table as well
// as its member.
constexpr std::pair<const char*, Field> fields[] = {
    {"supportEmail", &AppConfig::supportEmail},
    {"termsOfUseUrl", &AppConfig::termsOfUseUrl},
    {"privacyPolicyUrl", &AppConfig::privacyPolicyUrl},
    {"placeholderLogoUrl", &AppConfig::placeholderLogoUrl},
    {"creatingTheSignatureTutorialUrl", &AppConfig::creatingTheSignatureTutorialUrl},
    {"thunderbirdTutorialUrl", &AppConfig::thunderbirdTutorialUrl},
    {"evolutionTutorialUrl", &AppConfig::evolutionTutorialUrl},
    {"outlookTutorialUrl", &AppConfig::outlookTutorialUrl},
    {"mailForMacTutorialUrl", &AppConfig::mailForMacTutorialUrl},
    {"gmailTutorialUrl", &AppConfig::gmailTutorialUrl},
    {"office365TutorialUrl", &AppConfig::office365TutorialUrl},
    {"sparkTutorialUrl", &AppConfig::sparkTutorialUrl},
    {"reviewPageUrl", &AppConfig::reviewPageUrl},
    {"phoneRegion", &AppConfig::phoneRegion},
};

void applyFile(AppConfig& config, const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return;
    }
    try {
        // Parsing completes before any member changes, so a malformed file has no partial effect.
        const nlohmann::json json = nlohmann::json::parse(FileText::read(path));
        for (const auto& [key, field] : fields) {
            const auto found = json.find(key);
            // A number or null keeps the earlier value, but an empty string replaces it, which
            // lets a user clear a shipped address.
            if (found != json.end() && found->is_string()) {
                config.*field = found->get<std::string>();
            }
        }
    } catch (const std::exception& failure) {
        debugLog("Ignoring the settings file " + path.string() + ": " + failure.what());
    }
}

}  // namespace

AppConfig AppConfig::loadFrom(const std::filesystem::path& defaults,
                              const std::optional<std::filesystem::path>& overrides)
{
    AppConfig config;
    applyFile(config, defaults);
    if (overrides) {
        applyFile(config, *overrides);
    }
    return config;
}

AppConfig AppConfig::load()
{
    return loadFrom(DataPaths::configDirectory() / "settings.json", userSettingsPath());
}

// XDG_CONFIG_HOME wins over HOME, and an empty variable counts as unset. ServicesConfig places its
// own user file in the same folder, so a change here moves both.
std::optional<std::filesystem::path> AppConfig::userSettingsPath()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "Inkvane" / "settings.json";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".config" / "Inkvane" / "settings.json";
    }
    return std::nullopt;
}

}  // namespace inkvane
