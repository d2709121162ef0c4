/*
 * Refuses a request body larger than the caller's limit; a body of exactly the limit passes.
 */
#include "server/BodyLimit.h"

#include "server/ApiError.h"

namespace inkvane {

void BodyLimit::check(const std::string& body, std::size_t limit)
{
    if (body.size() > limit) {
        throw ApiError(413, "Request payload size exceeds the limit: " + std::to_string(limit) + " bytes.");
    }
}

}  // namespace inkvane
