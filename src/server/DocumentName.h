#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace inkvane {

// The path of a document or collection below the database root, e.g.
// users/abc (a document) or users/abc/signatures (a collection). Full names
// put the root "projects/<project>/databases/(default)/documents" in front.
class DocumentName {
public:
    DocumentName() = default;

    // Raises INVALID_ARGUMENT for an empty, reserved or malformed segment.
    static DocumentName parse(std::string_view relativePath);
    static DocumentName parseFull(std::string_view fullName, std::string_view root);
    static std::string rootFor(const std::string& projectId);

    bool isRoot() const { return m_segments.empty(); }
    bool isDocument() const { return !m_segments.empty() && m_segments.size() % 2 == 0; }
    bool isCollection() const { return m_segments.size() % 2 == 1; }

    const std::vector<std::string>& segments() const { return m_segments; }
    const std::string& path() const { return m_path; }
    std::string full(std::string_view root) const;
    // The full name of what is at `relativePath` below `root`.
    static std::string full(std::string_view root, std::string_view relativePath);
    DocumentName parent() const;
    DocumentName child(const std::string& segment) const;

private:
    explicit DocumentName(std::vector<std::string> segments);

    std::vector<std::string> m_segments;
    std::string m_path;
};

}  // namespace inkvane
