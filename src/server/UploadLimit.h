#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace inkvane {

// What an upload may be: an image (JPEG, PNG, GIF or WebP, by its declared
// type and its first bytes alike) of at most the configured size.
class UploadLimit {
public:
    // The image type that `bytes` start with, if any.
    static std::optional<std::string> sniffImageType(std::string_view bytes);
    // The content type to store: the declared type, or the sniffed one when
    // none (or application/octet-stream) was declared. Raises a storage
    // ApiError: 413 for a size over `maxBytes`, 400 for bytes that are no
    // allowed image or a declared type that does not match them.
    static std::string check(std::string_view bytes, const std::string& declaredType, std::size_t maxBytes);
    static void checkSize(std::size_t size, std::size_t maxBytes);
};

}  // namespace inkvane
