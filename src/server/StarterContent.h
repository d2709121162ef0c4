#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace inkvane {

// One image of the starter content, stored under `objectName`.
struct StarterImage {
    std::string objectName;  // e.g. "icons/linkedin-dark.png"
    std::string bytes;       // PNG
};

// One starter template: a signature record whose image addresses may name
// a starter image as "seeded:<object name>", to be replaced by that
// image's download address when it is seeded.
struct StarterTemplate {
    std::string id;
    nlohmann::ordered_json record;
};

// What a fresh backend starts with, read from the shipped resource folder:
// the default icons (icons/*.png, stored under icons/), the placeholder
// logos and portraits (placeholders/*.png, stored under placeholders/) and
// the templates (templates/*.json, stored in signatureTemplates).
class StarterContent {
public:
    static constexpr std::string_view addressPrefix = "seeded:";
    // The image a new signature starts with as its logo.
    static constexpr const char* placeholderLogo = "placeholders/placeholder-logo.png";

    // Raises std::runtime_error naming the file at fault: an unreadable
    // file, a .png that is not a PNG image, a template that does not decode
    // as a signature, has an id that cannot name a document, or names an
    // image the content does not have.
    static StarterContent load(const std::filesystem::path& resourceFolder);

    const std::vector<StarterImage>& images() const { return m_images; }
    const std::vector<StarterTemplate>& templates() const { return m_templates; }
    // Changes whenever a file, its name or its content changes.
    const std::string& digest() const { return m_digest; }

    // A copy of `record` in which every text "seeded:<object name>" is
    // replaced by addressOf(object name).
    static nlohmann::ordered_json withAddresses(const nlohmann::ordered_json& record,
                                                const std::function<std::string(const std::string&)>& addressOf);

private:
    void addImages(const std::filesystem::path& folder, const std::string& objectFolder);
    void addTemplates(const std::filesystem::path& folder);
    bool hasImage(const std::string& objectName) const;
    std::string computeDigest() const;

    std::vector<StarterImage> m_images;
    std::vector<StarterTemplate> m_templates;
    std::string m_digest;
};

}  // namespace inkvane
