/*
 * Accepts or refuses object names by checking the whole text first and then each segment between
 * slashes. checked() turns a refusal by isValid() into an error, while baseName() cuts at the last
 * slash without checking anything.
 */
#include "server/StorageObjectName.h"

#include "server/ApiError.h"
#include "server/Utf8.h"

namespace inkvane {

bool StorageObjectName::isValid(std::string_view name)
{
    if (name.empty() || name.size() > maxBytes || name.front() == '/' || name.back() == '/'
        || !isValidUtf8(name)) {
        return false;
    }
    // Read as unsigned, since a signed char would make the bytes of non-ASCII letters negative and
    // so less than 0x20.
    for (const unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '\\') {
            return false;
        }
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        const auto slash = name.find('/', start);
        // A count of npos takes the rest: "a/b" gives "a", then "b".
        const auto segment = name.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

std::string StorageObjectName::checked(std::string_view name)
{
    if (!isValid(name)) {
        throw ApiError::storage(400, "Invalid object name.");
    }
    return std::string(name);
}

std::string StorageObjectName::baseName(std::string_view name)
{
    const auto slash = name.rfind('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

}  // namespace inkvane
