/*
 * Scans signature HTML once for the tags, attributes, CSS properties and image formats it uses,
 * and matches them with what major mail clients support. `usedFeatures` turns each use into a slug
 * in the data set's naming; `of` looks the slugs up, and `findingFor` makes a finding where some
 * client drops or only partly supports the feature. `consequence` words the finding and decides
 * whether it counts as a breakage. `breakages`, `text` and `json` then read the stored findings
 * and size. Slugs are added freely, because one the data set does not know just yields no finding.
 */
#include "render/CompatibilityReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace inkvane {
namespace {

using Level = ClientSupport::Level;

// What the HTML uses, by caniemail feature name, in order of appearance.
struct UsedFeatures {
    // `slugs` keeps the order, `seen` makes each slug appear once.
    std::vector<std::string> slugs;
    std::set<std::string> seen;
    // Counts every embedded image, repeats included, whereas `add` drops the repeated slug.
    int embeddedImages = 0;
    bool logoEmbedded = false;

    void add(const std::string& slug)
    {
        if (seen.insert(slug).second) {
            slugs.push_back(slug);
        }
    }
};

std::string lowered(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The cast matters: the cctype functions are undefined for negative chars, which UTF-8 bytes can
// be.
bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// The property names of CSS declarations ("padding-right: 5px; color: …"),
// in a style attribute or the rule blocks of a style sheet.
void addCssProperties(UsedFeatures& used, std::string_view css)
{
    std::size_t start = 0;
    while (start < css.size()) {
        // Splitting at braces as well as semicolons lets one loop read both forms: "td { color:
        // red; }" gives "td", "color: red" and a blank, and only the piece with a colon counts.
        const std::size_t end = css.find_first_of(";{}", start);
        const std::string_view declaration = css.substr(start, end == std::string_view::npos ? end : end - start);
        if (const std::size_t colon = declaration.find(':'); colon != std::string_view::npos) {
            const std::string_view property = trimmed(declaration.substr(0, colon));
            // Rejects "@media (max-width: 600px)", whose text before the colon is no plain name.
            if (!property.empty() && std::all_of(property.begin(), property.end(), isNameCharacter)) {
                used.add("css-" + lowered(property));
            }
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
}

// "png" for "data:image/png;base64,…" or "https://…/logo.png?v=2".
std::string imageFormat(std::string_view source)
{
    std::string format;
    if (source.substr(0, 11) == "data:image/") {
        // Both positions count from the start of the source, so the 11 characters of the prefix
        // come off: in "data:image/png;base64," the semicolon is at 14, which leaves 3 for "png".
        // With no delimiter the count is huge and the rest is taken.
        format = lowered(source.substr(11, source.find_first_of(";,") - 11));
    } else {
        const std::string_view path = source.substr(0, source.find_first_of("?#"));
        const std::size_t dot = path.rfind('.');
        // A dot with a slash after it belongs to a host or folder name, not to a file extension.
        if (dot != std::string_view::npos && path.find('/', dot) == std::string_view::npos) {
            format = lowered(path.substr(dot + 1));
        }
    }
    // One slug per format: "jpeg" and "svg+xml" are folded into the short names that file
    // extensions use.
    if (format == "jpeg") {
        return "jpg";
    }
    return format == "svg+xml" ? "svg" : format;
}

struct Tag {
    std::string name;
    bool closing = false;
    // A map, so attributes come out sorted by name, not as written, and the slugs from one tag
    // follow that order.
    std::map<std::string, std::string> attributes;
};

// Reads the tag that starts at `at` (just after "<"); moves `at` past it.
Tag readTag(std::string_view html, std::size_t& at)
{
    Tag tag;
    if (at < html.size() && html[at] == '/') {
        tag.closing = true;
        ++at;
    }
    const std::size_t nameStart = at;
    while (at < html.size() && isNameCharacter(html[at])) {
        ++at;
    }
    tag.name = lowered(html.substr(nameStart, at - nameStart));
    while (at < html.size() && html[at] != '>') {
        if (!isNameCharacter(html[at])) {
            ++at;
            continue;
        }
        const std::size_t attributeStart = at;
        while (at < html.size() && isNameCharacter(html[at])) {
            ++at;
        }
        std::string name = lowered(html.substr(attributeStart, at - attributeStart));
        std::string value;
        if (at < html.size() && html[at] == '=') {
            ++at;
            // A space stands for no quote: an unquoted value ends at a space or ">", a quoted one
            // only at its own quote, so title="a > b" stays whole.
            const char quote = at < html.size() && (html[at] == '"' || html[at] == '\'') ? html[at++] : ' ';
            const std::size_t valueStart = at;
            while (at < html.size() && html[at] != quote && (quote != ' ' || html[at] != '>')) {
                ++at;
            }
            value = std::string(html.substr(valueStart, at - valueStart));
            if (at < html.size() && html[at] == quote) {
                ++at;
            }
        }
        // emplace keeps the first of two attributes with the same name, as HTML parsers do.
        tag.attributes.emplace(std::move(name), std::move(value));
    }
    // Steps over ">"; in a tag that is never closed this can be one past the end, so the caller
    // must clamp.
    ++at;
    return tag;
}

// Attributes every document has that name no feature of their own.
bool isFeatureAttribute(const std::string& name)
{
    // The first four are still read in `usedFeatures`: `style` for its CSS, `class` for the logo
    // cell, `src` for images and `href` for mailto links.
    return name != "style" && name != "class" && name != "src" && name != "href" && name != "alt" && name != "type";
}

void addImage(UsedFeatures& used, const std::string& source, bool inLogoCell)
{
    // An embedded image is noted twice, as base64 and by its format: a PNG data URL adds
    // "image-base64" and "image-png".
    if (source.rfind("data:", 0) == 0) {
        used.add("image-base64");
        ++used.embeddedImages;
        used.logoEmbedded = used.logoEmbedded || inLogoCell;
    }
    if (const std::string format = imageFormat(source); !format.empty()) {
        used.add("image-" + format);
    }
}

UsedFeatures usedFeatures(std::string_view html)
{
    UsedFeatures used;
    bool inLogoCell = false;
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at)) {
        ++at;
        const Tag tag = readTag(html, at);
        // Without the clamp an unclosed style tag would make the substr below throw.
        at = std::min(at, html.size());
        if (tag.name.empty()) {
            continue;
        }
        if (tag.closing) {
            // Among closing tags only td ends the logo cell, so a link closed inside it changes
            // nothing.
            inLogoCell = inLogoCell && tag.name != "td";
            continue;
        }
        used.add("html-" + tag.name);
        for (const auto& [name, value] : tag.attributes) {
            if (isFeatureAttribute(name)) {
                used.add("html-" + name);
            }
        }
        if (const auto style = tag.attributes.find("style"); style != tag.attributes.end()) {
            addCssProperties(used, style->second);
        }
        if (tag.name == "td") {
            const auto cls = tag.attributes.find("class");
            // Each opening td sets this anew, so a nested cell without the class also ends the
            // logo cell.
            inLogoCell = cls != tag.attributes.end() && cls->second.find("signature-logo") != std::string::npos;
        } else if (tag.name == "img" && tag.attributes.contains("src")) {
            addImage(used, tag.attributes.at("src"), inLogoCell);
        } else if (tag.name == "a" && lowered(tag.attributes.count("href") ? tag.attributes.at("href") : "").rfind("mailto:", 0) == 0) {
            // The scheme is compared in lower case, since "MAILTO:" is just as valid.
            used.add("html-mailto-links");
        } else if (tag.name == "style") {
            const std::size_t end = html.find("</style", at);
            addCssProperties(used, html.substr(at, end == std::string_view::npos ? end : end - at));
            // Resumes at the closing tag, so nothing inside the CSS is taken for markup.
            at = end == std::string_view::npos ? html.size() : end;
        }
    }
    return used;
}

// "Gmail", "Gmail (web) and Outlook for Windows": a family is named alone
// when every one of its platforms in the data is among `clients`.
std::string clientNames(const std::vector<const ClientSupport*>& clients, const EmailFeature& feature)
{
    std::vector<std::string> names;
    for (const ClientSupport* client : clients) {
        const auto ofFamily = [&](const ClientSupport& c) { return c.family == client->family; };
        // Counts the family's platforms in the data whatever their level: if Gmail has four and
        // all four are in `clients`, each yields "Gmail" and the search below keeps one; with
        // three, each gets its own name.
        const auto familySize = std::count_if(feature.majorClients.begin(), feature.majorClients.end(), ofFamily);
        const auto listed = std::count_if(clients.begin(), clients.end(), [&](const ClientSupport* c) { return ofFamily(*c); });
        const std::string name = listed == familySize ? client->family : client->client;
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        joined += (i == 0 ? "" : (i + 1 == names.size() ? " and " : ", ")) + names[i];
    }
    return joined;
}

std::string imagesMissing(const UsedFeatures& used)
{
    // However many images sit in the logo cell, one is taken as the logo: 3 embedded images with a
    // logo among them give "the logo and 2 images".
    const int others = used.embeddedImages - (used.logoEmbedded ? 1 : 0);
    const std::string count = std::to_string(others) + (others == 1 ? " image" : " images");
    if (used.logoEmbedded) {
        return others == 0 ? "the logo" : "the logo and " + count;
    }
    return count;
}

// The consequence in words for whoever drops (or, when none does,
// partly supports) the feature, and whether it breaks the signature.
std::pair<std::string, bool> consequence(const EmailFeature& feature, const std::string& names, bool dropped,
                                         const UsedFeatures& used, bool styleSheetCarriedInline)
{
    const std::string slug = feature.slug;
    // Must come before the prefix test below, which would match it as a format called BASE64.
    if (slug == "image-base64") {
        return {names + (dropped ? " will not show " : " may not show ") + imagesMissing(used) +
                    ": embedded images are not displayed",
                dropped};
    }
    if (slug.rfind("image-", 0) == 0) {
        // Cuts the 6 characters of "image-", so "image-png" reads "PNG images".
        std::string format = slug.substr(6);
        std::transform(format.begin(), format.end(), format.begin(), [](unsigned char c) { return std::toupper(c); });
        return {names + (dropped ? " will not show the " : " may not show the ") + format + " images", dropped};
    }
    if (slug == "html-style") {
        // With the rules on the elements as well, a lost style sheet never counts as a breakage.
        if (styleSheetCarriedInline) {
            return {names + " may drop the style sheet; the signature looks the same, its rules are on the elements too",
                    false};
        }
        return {names + " may drop the style sheet: the logo divider disappears and the spacing changes", dropped};
    }
    if (slug == "css-border-radius") {
        return {names + " will show square corners", false};
    }
    const bool several = names.find(" and ") != std::string::npos;
    const std::string verb = dropped ? (several ? " ignore " : " ignores ") : (several ? " partly support " : " partly supports ");
    // Other features go by the data set's title and never count as breakages.
    return {names + verb + feature.title, false};
}

std::optional<CompatibilityFinding> findingFor(const EmailFeature& feature, const UsedFeatures& used,
                                               bool styleSheetCarriedInline)
{
    CompatibilityFinding finding{feature.slug, feature.title, {}, false, {}};
    std::vector<const ClientSupport*> dropping;
    std::vector<const ClientSupport*> partial;
    for (const ClientSupport& client : feature.majorClients) {
        if (client.level == Level::dropped) {
            dropping.push_back(&client);
        } else if (client.level == Level::partial) {
            partial.push_back(&client);
        } else {
            continue;
        }
        // Supported and unknown clients never get here, which `levelName` and `json` rely on: they
        // treat whatever is not dropped as partial.
        finding.clients.push_back(client);
    }
    if (finding.clients.empty()) {
        return std::nullopt;
    }
    // One dropping client settles the wording: the sentence then names only those that drop the
    // feature, while `finding.clients` still lists the partial ones.
    const bool dropped = !dropping.empty();
    std::tie(finding.consequence, finding.breaks) =
        consequence(feature, clientNames(dropped ? dropping : partial, feature), dropped, used, styleSheetCarriedInline);
    return finding;
}

const char* levelName(Level level) { return level == Level::dropped ? "not supported" : "partly supported"; }

std::string kilobytes(std::size_t bytes)
{
    // Rounds to the nearest tenth in integers: 2000 bytes give (20000 + 512) / 1024 = 20, so "2.0
    // KB", where plain division would give 1.9.
    const std::size_t tenths = (bytes * 10 + 512) / 1024;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " KB";
}

std::string clientLine(const ClientSupport& client)
{
    std::string line = "    " + client.client + ": " + levelName(client.level);
    if (!client.versions.empty()) {
        line += " (versions";
        for (const std::string& version : client.versions) {
            line += " " + version;
        }
        line += ")";
    }
    for (const std::string& note : client.notes) {
        line += " " + note;
    }
    return line + "\n";
}

}  // namespace

CompatibilityReport CompatibilityReport::of(std::string_view html, bool styleSheetCarriedInline,
                                            const CanIEmailData& data)
{
    CompatibilityReport report;
    report.bytes_ = html.size();
    const UsedFeatures used = usedFeatures(html);
    for (const std::string& slug : used.slugs) {
        if (const EmailFeature* feature = data.feature(slug)) {
            if (auto finding = findingFor(*feature, used, styleSheetCarriedInline)) {
                report.findings_.push_back(std::move(*finding));
            }
        }
    }
    // Stable, so breaking findings move to the front and both groups keep the order in which the
    // HTML was scanned.
    std::stable_partition(report.findings_.begin(), report.findings_.end(),
                          [](const CompatibilityFinding& finding) { return finding.breaks; });
    return report;
}

// Also true on size alone, without a breaking finding.
bool CompatibilityReport::breaksForMajorClient() const { return !breakages().empty(); }

std::vector<std::string> CompatibilityReport::breakages() const
{
    std::vector<std::string> sentences;
    // Clipping comes from the size, not from a finding, and goes first.
    if (clippedByGmail()) {
        sentences.push_back("Gmail will clip the message: the signature alone is " + kilobytes(bytes_) +
                            ", over the 102 KB Gmail shows");
    }
    for (const CompatibilityFinding& finding : findings_) {
        if (finding.breaks) {
            sentences.push_back(finding.consequence);
        }
    }
    return sentences;
}

std::string CompatibilityReport::text() const
{
    std::string text = "Size: " + kilobytes(bytes_) + " of the 102 KB after which Gmail clips a message.\n";
    const std::vector<std::string> broken = breakages();
    text += broken.empty() ? "Nothing breaks for the major mail clients.\n" : "Breaks for a major mail client:\n";
    for (const std::string& sentence : broken) {
        text += "  - " + sentence + ".\n";
    }
    // Puts the heading before the first such finding, or leaves it out when there is none.
    bool headed = false;
    for (const CompatibilityFinding& finding : findings_) {
        if (finding.breaks) {
            continue;
        }
        if (!headed) {
            text += "Partly supported or dropped:\n";
            headed = true;
        }
        text += "  - " + finding.consequence + ".\n";
    }
    text += "Client by client (caniemail.com):\n";
    for (const CompatibilityFinding& finding : findings_) {
        text += "  " + finding.title + " [" + finding.slug + "]\n";
        for (const ClientSupport& client : finding.clients) {
            text += clientLine(client);
        }
    }
    return text;
}

std::string CompatibilityReport::json() const
{
    nlohmann::ordered_json root;
    root["bytes"] = bytes_;
    root["gmailClipBytes"] = gmailClipBytes;
    root["clippedByGmail"] = clippedByGmail();
    root["breaks"] = breaksForMajorClient();
    root["breakages"] = breakages();
    // Set up front so that a report without findings has an empty array, not a missing key.
    root["findings"] = nlohmann::ordered_json::array();
    for (const CompatibilityFinding& finding : findings_) {
        nlohmann::ordered_json clients = nlohmann::ordered_json::array();
        for (const ClientSupport& client : finding.clients) {
            clients.push_back({{"client", client.client},
                               {"support", client.level == Level::dropped ? "none" : "partial"},
                               {"versions", client.versions},
                               {"notes", client.notes}});
        }
        root["findings"].push_back({{"feature", finding.slug},
                                    {"title", finding.title},
                                    {"consequence", finding.consequence},
                                    {"breaks", finding.breaks},
                                    {"clients", clients}});
    }
    return root.dump(2) + "\n";
}

}  // namespace inkvane
