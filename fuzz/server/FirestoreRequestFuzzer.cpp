// Feeds arbitrary bytes to the decoding of Firestore request bodies: the
// JSON reader with its depth limit, value and field checking, field paths,
// and structured queries run over the decoded fields. Refusals must be
// ApiErrors (or JSON type errors, which the server answers with 400);
// accepted values must be stable under a second normalisation
// and equal to themselves in the database's order.
#include "server/ApiError.h"
#include "server/DocumentStore.h"
#include "server/FieldPath.h"
#include "server/FirestoreQuery.h"
#include "server/FirestoreValue.h"
#include "server/JsonBody.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using inkvane::ApiError;
using json = nlohmann::json;

void checkFields(const json& fields)
{
    const json canonical = inkvane::FirestoreValue::normaliseFields(fields);
    if (inkvane::FirestoreValue::normaliseFields(canonical) != canonical) {
        std::abort();
    }
    for (const auto& [name, value] : canonical.items()) {
        if (inkvane::FirestoreValue::compare(value, value) != 0) {
            std::abort();
        }
    }
}

void checkMask(const json& mask, const json& fields)
{
    std::vector<inkvane::FieldPath> paths;
    for (const auto& text : mask) {
        if (text.is_string()) {
            paths.push_back(inkvane::FieldPath::parse(text.get<std::string>()));
        }
    }
    json updated = json::object();
    for (const auto& path : paths) {
        if (const json* value = path.find(fields)) {
            path.assign(updated, *value);
        } else {
            path.erase(updated);
        }
    }
    inkvane::FieldPath::project(updated, paths);
}

void runQuery(const json& query, const json& fields)
{
    const std::string root = "projects/p/databases/(default)/documents";
    const inkvane::FirestoreQuery parsed(query, inkvane::DocumentName(), root);
    const std::vector<inkvane::StoredDocument> documents = {
        {parsed.collection().path() + "/a", fields.dump(), 1, 1},
        {parsed.collection().path() + "/b", "{}", 1, 1},
    };
    parsed.run(documents);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    try {
        const json request = inkvane::JsonBody::parseObject(body, 100);
        json fields = json::object();
        if (request.contains("fields")) {
            checkFields(request["fields"]);
            fields = inkvane::FirestoreValue::normaliseFields(request["fields"]);
        }
        if (request.contains("mask") && request["mask"].is_array()) {
            checkMask(request["mask"], fields);
        }
        if (request.contains("structuredQuery")) {
            runQuery(request["structuredQuery"], fields);
        }
    } catch (const ApiError&) {
        // Refused as the protocol refuses it.
    } catch (const nlohmann::json::type_error&) {
        // A field of the wrong type: the server answers 400 for these.
    }
    return 0;
}
