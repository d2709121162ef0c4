#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace inkvane {

// How one major mail client (one platform of it) supports a feature.
struct ClientSupport {
    enum class Level { supported, partial, dropped, unknown };
    std::string family;  // "Gmail"
    std::string client;  // "Gmail (web)", "Outlook for Windows"
    Level level = Level::unknown;
    // Where the data set names versions: those that lack support
    // ("2007", "2016"); empty when its latest test is what counts.
    std::vector<std::string> versions;
    // The data set's notes that apply, as it words them.
    std::vector<std::string> notes;
};

struct EmailFeature {
    std::string slug;   // "image-base64"
    std::string title;  // "Base 64 image format"
    std::vector<ClientSupport> majorClients;
};

// The caniemail data set (resources/caniemail/caniemail.json), reduced to
// the major clients: Gmail (web and apps), Outlook (Windows, Mac, the web
// and the apps), Apple Mail, Yahoo and Thunderbird. For a platform tested
// at several dates the latest test counts; for one tested in several
// versions the newest, and older versions that lack support make it
// partial.
class CanIEmailData {
public:
    // Throws std::runtime_error when the text is not the data set.
    static CanIEmailData parse(std::string_view json);
    static CanIEmailData load(const std::filesystem::path& file);
    // The shipped copy, under the data directory's resources.
    static const CanIEmailData& shipped();

    const EmailFeature* feature(std::string_view slug) const;

private:
    std::unordered_map<std::string, EmailFeature> features_;
};

}  // namespace inkvane
