// Feeds arbitrary bytes to the decoding of multipart upload bodies: the
// first line is the Content-Type header, the rest the body. Whatever parses
// goes on to the metadata, name and image checks of an upload.
#include "server/ApiError.h"
#include "server/JsonBody.h"
#include "server/MultipartRelated.h"
#include "server/StorageObjectName.h"
#include "server/UploadLimit.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto lineEnd = input.find('\n');
    if (lineEnd == std::string::npos) {
        return 0;
    }
    const auto boundary = inkvane::MultipartRelated::boundaryOf(input.substr(0, lineEnd));
    if (!boundary) {
        return 0;
    }
    const auto parts = inkvane::MultipartRelated::parse(std::string_view(input).substr(lineEnd + 1), *boundary);
    if (!parts || parts->size() != 2) {
        return 0;
    }
    try {
        const auto metadata = inkvane::JsonBody::parseObject((*parts)[0].body, 100);
        if (metadata.contains("name") && metadata["name"].is_string()) {
            inkvane::StorageObjectName::checked(metadata["name"].get<std::string>());
        }
        inkvane::UploadLimit::check((*parts)[1].body, metadata.value("contentType", ""), 1 << 20);
    } catch (const inkvane::ApiError&) {
        // Refused as the protocol refuses it.
    } catch (const nlohmann::json::exception&) {
        // A metadata field of the wrong type.
    }
    return 0;
}
