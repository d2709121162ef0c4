/*
 * Turns the caniemail JSON into a map from slug to feature, holding results only for the platforms
 * in `majorClients`. `parse` hands each entry to `featureOf`, which walks that table and lets
 * `supportOf` boil one platform's results down to a level, the versions lacking support and the
 * notes. The JSON is held as ordered_json, because the order of the keys in the file decides which
 * result is the newest. Malformed data surfaces from `parse` as std::runtime_error.
 */
#include "render/CanIEmailData.h"

#include "core/DataPaths.h"
#include "core/FileText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>
#include <stdexcept>

namespace inkvane {
namespace {

using Json = nlohmann::ordered_json;

// `family` and `platform` are keys in the data set's `stats`; `name` is what the reader sees.
struct MajorClient {
    const char* family;
    const char* platform;
    const char* name;
};

const char* familyName(std::string_view family)
{
    if (family == "gmail") {
        return "Gmail";
    }
    if (family == "outlook") {
        return "Outlook";
    }
    if (family == "apple-mail") {
        return "Apple Mail";
    }
    // Everything else falls through to Thunderbird, so a new family in `majorClients` needs its
    // own branch here.
    return family == "yahoo" ? "Yahoo" : "Thunderbird";
}

// Table order becomes the order of `EmailFeature::majorClients`.
constexpr MajorClient majorClients[] = {
    {"gmail", "desktop-webmail", "Gmail (web)"},
    {"gmail", "ios", "Gmail (iPhone and iPad app)"},
    {"gmail", "android", "Gmail (Android app)"},
    {"gmail", "mobile-webmail", "Gmail (mobile web)"},
    {"outlook", "windows", "Outlook for Windows"},
    {"outlook", "macos", "Outlook for Mac"},
    {"outlook", "outlook-com", "Outlook on the web"},
    {"outlook", "ios", "Outlook (iPhone and iPad app)"},
    {"outlook", "android", "Outlook (Android app)"},
    {"apple-mail", "macos", "Apple Mail (Mac)"},
    {"apple-mail", "ios", "Apple Mail (iPhone and iPad)"},
    {"yahoo", "desktop-webmail", "Yahoo (web)"},
    {"yahoo", "ios", "Yahoo (iPhone and iPad app)"},
    {"yahoo", "android", "Yahoo (Android app)"},
    {"thunderbird", "windows", "Thunderbird (Windows)"},
    {"thunderbird", "macos", "Thunderbird (Mac)"},
    {"thunderbird", "linux", "Thunderbird (Linux)"},
};

// "a #1 #6": the level, then the numbers of the notes that apply.
ClientSupport::Level levelOf(const std::string& value)
{
    // An empty value counts as unknown, as does a letter not listed.
    switch (value.empty() ? 'u' : value.front()) {
    case 'y':
        return ClientSupport::Level::supported;
    case 'a':
        return ClientSupport::Level::partial;
    case 'n':
        return ClientSupport::Level::dropped;
    default:
        return ClientSupport::Level::unknown;
    }
}

std::vector<std::string> noteNumbers(const std::string& value)
{
    static const std::regex number("#([0-9]+)");
    std::vector<std::string> numbers;
    for (auto it = std::sregex_iterator(value.begin(), value.end(), number); it != std::sregex_iterator(); ++it) {
        numbers.push_back((*it)[1]);
    }
    return numbers;
}

bool isTestDate(const std::string& key)
{
    // "2019-08" is a date; "2019" and "16.0" are versions.
    static const std::regex date("[0-9]{4}-[0-9]{2}");
    return std::regex_match(key, date);
}

void addNotes(ClientSupport& support, const std::string& value, const Json& notesByNumber)
{
    for (const std::string& number : noteNumbers(value)) {
        // A const Json must not be indexed by a missing key, hence `contains` first; a number
        // without a text is passed over.
        if (notesByNumber.is_object() && notesByNumber.contains(number) && notesByNumber[number].is_string()) {
            const std::string note = notesByNumber[number].get<std::string>();
            // Several versions may cite the same note; it is kept once.
            if (std::find(support.notes.begin(), support.notes.end(), note) == support.notes.end()) {
                support.notes.push_back(note);
            }
        }
    }
}

// A platform's results keyed by test date (the latest counts) or by
// version: the newest counts, and older versions still in use that lack
// support (Outlook 2007 to 2016) make it partial, naming them.
ClientSupport supportOf(const MajorClient& client, const Json& results, const Json& notesByNumber)
{
    ClientSupport support;
    support.family = familyName(client.family);
    support.client = client.name;
    if (results.is_string()) {
        support.level = levelOf(results.get<std::string>());
        addNotes(support, results.get<std::string>(), notesByNumber);
        return support;
    }
    // One key that is not a date makes the whole set count as versions.
    const bool byDate = std::all_of(results.items().begin(), results.items().end(),
                                    [](const auto& item) { return isTestDate(item.key()); });
    if (byDate) {
        // The last key in file order, not the greatest date, so the file has to list tests oldest
        // first. A value that is not a string throws here, which `parse` reports.
        const std::string latest = std::prev(results.end())->get<std::string>();
        support.level = levelOf(latest);
        addNotes(support, latest, notesByNumber);
        return support;
    }
    for (const auto& [version, value] : results.items()) {
        const std::string text = value.is_string() ? value.get<std::string>() : std::string();
        const ClientSupport::Level level = levelOf(text);
        if (level == ClientSupport::Level::partial || level == ClientSupport::Level::dropped) {
            support.versions.push_back(version);
            addNotes(support, text, notesByNumber);
        }
        // Overwritten on each turn, so the last version listed decides: "2007": "n", "2016": "a
        // #1", "2019": "y" leaves supported, with versions 2007 and 2016, and the check below
        // lowers it to partial. A dropped or unknown last version keeps its level.
        support.level = level;
    }
    if (support.level == ClientSupport::Level::supported && !support.versions.empty()) {
        support.level = ClientSupport::Level::partial;
    }
    return support;
}

EmailFeature featureOf(const Json& entry)
{
    EmailFeature feature;
    feature.slug = entry.at("slug").get<std::string>();
    feature.title = entry.at("title").get<std::string>();
    const Json& stats = entry.at("stats");
    const Json notes = entry.contains("notes_by_num") ? entry["notes_by_num"] : Json();
    for (const MajorClient& client : majorClients) {
        if (stats.contains(client.family) && stats[client.family].contains(client.platform)) {
            const Json& results = stats[client.family][client.platform];
            // `supportOf` takes the last element of a dated object, so an empty one must not reach
            // it.
            if (results.is_string() || (results.is_object() && !results.empty())) {
                feature.majorClients.push_back(supportOf(client, results, notes));
            }
        }
    }
    return feature;
}

}  // namespace

CanIEmailData CanIEmailData::parse(std::string_view json)
{
    CanIEmailData data;
    try {
        const Json root = Json::parse(json);
        for (const Json& entry : root.at("data")) {
            EmailFeature feature = featureOf(entry);
            // emplace keeps the first entry when a slug appears twice.
            data.features_.emplace(feature.slug, std::move(feature));
        }
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(std::string("the mail-client data set cannot be read: ") + error.what());
    }
    if (data.features_.empty()) {
        throw std::runtime_error("the mail-client data set lists no features");
    }
    return data;
}

CanIEmailData CanIEmailData::load(const std::filesystem::path& file) { return parse(FileText::read(file)); }

const CanIEmailData& CanIEmailData::shipped()
{
    // Read once, on the first call; if loading throws, the next call tries again.
    static const CanIEmailData data = load(DataPaths::resourceDirectory() / "caniemail" / "caniemail.json");
    return data;
}

const EmailFeature* CanIEmailData::feature(std::string_view slug) const
{
    // The map is keyed by std::string and has no lookup by string_view, hence the copy. The
    // pointer is good only as long as this object lives.
    const auto found = features_.find(std::string(slug));
    return found == features_.end() ? nullptr : &found->second;
}

}  // namespace inkvane
