#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkvane {

// The parts of a multipart/related body (RFC 2387) as multipart uploads send
// them: a JSON metadata part followed by the object's bytes.
class MultipartRelated {
public:
    struct Part {
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };

    // The boundary parameter of a Content-Type header; none when absent.
    static std::optional<std::string> boundaryOf(std::string_view contentType);
    // None when the body is not a well-formed multipart body.
    static std::optional<std::vector<Part>> parse(std::string_view body, std::string_view boundary);

private:
    static std::optional<Part> parsePart(std::string_view text);
};

}  // namespace inkvane
