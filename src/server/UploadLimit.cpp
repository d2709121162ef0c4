/*
 * Judges an upload by size first, then by comparing the type its leading bytes show with the
 * declared one. Only the signature is examined; the image is not decoded.
 */
#include "server/UploadLimit.h"

#include "server/ApiError.h"

namespace inkvane {

std::optional<std::string> UploadLimit::sniffImageType(std::string_view bytes)
{
    if (bytes.starts_with("\xff\xd8\xff")) {
        return "image/jpeg";
    }
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) {
        return "image/png";
    }
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) {
        return "image/gif";
    }
    // Bytes 4 to 7 hold the RIFF size and are skipped. The length test comes first because
    // substr(8) throws on fewer than 8 bytes.
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") {
        return "image/webp";
    }
    return std::nullopt;
}

void UploadLimit::checkSize(std::size_t size, std::size_t maxBytes)
{
    if (size > maxBytes) {
        throw ApiError::storage(413, "The object exceeds the maximum upload size of " + std::to_string(maxBytes)
                                         + " bytes.");
    }
}

std::string UploadLimit::check(std::string_view bytes, const std::string& declaredType, std::size_t maxBytes)
{
    checkSize(bytes.size(), maxBytes);
    const auto type = sniffImageType(bytes);
    // Drops parameters: "image/png; x=1" becomes "image/png".
    const std::string declared = declaredType.substr(0, declaredType.find(';'));
    const bool undeclared = declared.empty() || declared == "application/octet-stream";
    if (!type || !(undeclared || declared == *type || (declared == "image/jpg" && *type == "image/jpeg"))) {
        throw ApiError::storage(400, "Only JPEG, PNG, GIF and WebP images can be uploaded, with their own "
                                     "content type.");
    }
    // A JPEG declared as "image/jpg" keeps that spelling in the result.
    return undeclared ? *type : declared;
}

}  // namespace inkvane
