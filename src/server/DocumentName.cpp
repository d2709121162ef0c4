/*
 * Turns slash-separated resource paths into checked segment lists, and those back into full names.
 * Text enters through parse or parseFull, which check each segment before keeping it; parent and
 * child derive new names from a copy of the segments and leave the original unchanged. The joined
 * path is built once, in the private constructor, so it stays in step with the segments.
 */
#include "server/DocumentName.h"

#include "server/ApiError.h"
#include "server/Utf8.h"

namespace inkvane {
namespace {

constexpr std::size_t maxSegmentBytes = 1500;

void checkSegment(std::string_view segment, std::string_view path)
{
    // The length test keeps the two underscore pairs from overlapping: "___" passes, while "____"
    // counts as reserved.
    const bool reserved = segment.size() >= 4 && segment.starts_with("__") && segment.ends_with("__");
    if (segment.empty() || segment == "." || segment == ".." || reserved
        || segment.size() > maxSegmentBytes || !isValidUtf8(segment)) {
        throw ApiError::invalidArgument("Invalid resource path: \"" + std::string(path) + "\"");
    }
}

}  // namespace

DocumentName::DocumentName(std::vector<std::string> segments)
    : m_segments(std::move(segments))
{
    for (const auto& segment : m_segments) {
        m_path += m_path.empty() ? segment : "/" + segment;
    }
}

DocumentName DocumentName::parse(std::string_view relativePath)
{
    std::vector<std::string> segments;
    if (relativePath.empty()) {
        return DocumentName(std::move(segments));
    }
    std::size_t start = 0;
    while (true) {
        const auto slash = relativePath.find('/', start);
        // A trailing slash, as in "users/", puts start at the end of the text, where substr gives
        // an empty segment that checkSegment refuses.
        const auto segment = relativePath.substr(start, slash == std::string_view::npos ? slash : slash - start);
        checkSegment(segment, relativePath);
        segments.emplace_back(segment);
        if (slash == std::string_view::npos) {
            return DocumentName(std::move(segments));
        }
        start = slash + 1;
    }
}

DocumentName DocumentName::parseFull(std::string_view fullName, std::string_view root)
{
    if (fullName == root) {
        return {};
    }
    // A name that merely shares the prefix, with no slash right after the root, is refused, and so
    // is the root followed by a bare slash.
    if (!fullName.starts_with(root) || fullName.size() <= root.size() + 1 || fullName[root.size()] != '/') {
        throw ApiError::invalidArgument("Invalid resource name: \"" + std::string(fullName)
                                        + "\"; must be under \"" + std::string(root) + "\"");
    }
    return parse(fullName.substr(root.size() + 1));
}

std::string DocumentName::rootFor(const std::string& projectId)
{
    return "projects/" + projectId + "/databases/(default)/documents";
}

std::string DocumentName::full(std::string_view root) const { return full(root, m_path); }

std::string DocumentName::full(std::string_view root, std::string_view relativePath)
{
    std::string name(root);
    if (!relativePath.empty()) {
        name += "/";
        name += relativePath;
    }
    return name;
}

DocumentName DocumentName::parent() const
{
    // The parent of users/abc is users, and the root is its own parent.
    std::vector<std::string> segments = m_segments;
    if (!segments.empty()) {
        segments.pop_back();
    }
    return DocumentName(std::move(segments));
}

DocumentName DocumentName::child(const std::string& segment) const
{
    checkSegment(segment, segment);
    std::vector<std::string> segments = m_segments;
    segments.push_back(segment);
    return DocumentName(std::move(segments));
}

}  // namespace inkvane
