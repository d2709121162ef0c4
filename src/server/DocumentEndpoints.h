#pragma once

#include "server/AuthContext.h"
#include "server/DocumentName.h"
#include "server/DocumentStore.h"
#include "server/FieldPath.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkvane {

class HttpExchange;
struct ServerContext;

// Firestore v1 documents: get, patch (full write, or the fields of an update
// mask, with preconditions), delete, list a collection, createDocument,
// and the batchGet, commit and runQuery calls of the official clients.
class DocumentEndpoints {
public:
    explicit DocumentEndpoints(ServerContext& context);

    // `rest` is the path after "/v1/" (a full name, from "projects/" on, with
    // any ":verb"), still percent-encoded.
    void handle(HttpExchange& exchange, std::string_view rest);

private:
    struct Target {
        DocumentName name;
        std::string verb;  // the ":verb" suffix, without the colon
    };
    Target parseTarget(std::string_view rest) const;
    AuthContext authenticate(const HttpExchange& exchange) const;

    void getDocument(HttpExchange& exchange, const AuthContext& auth, const DocumentName& name);
    void listDocuments(HttpExchange& exchange, const AuthContext& auth, const DocumentName& collection);
    void patchDocument(HttpExchange& exchange, const AuthContext& auth, const DocumentName& name);
    void deleteDocument(HttpExchange& exchange, const AuthContext& auth, const DocumentName& name);
    void createDocument(HttpExchange& exchange, const AuthContext& auth, const DocumentName& collection);
    void batchGet(HttpExchange& exchange, const AuthContext& auth);
    void commit(HttpExchange& exchange, const AuthContext& auth);
    void runQuery(HttpExchange& exchange, const AuthContext& auth, const DocumentName& parent);

    nlohmann::json jsonBody(const HttpExchange& exchange) const;
    // The field paths given by every occurrence of a query parameter; none
    // when it does not occur.
    std::optional<std::vector<FieldPath>> fieldPathsFromQuery(const HttpExchange& exchange,
                                                              const std::string& parameter) const;
    void preconditionFromQuery(const HttpExchange& exchange, DocumentWrite& write) const;
    DocumentWrite writeFromJson(const nlohmann::json& write, const AuthContext& auth) const;
    std::vector<WriteOutcome> applyWrites(const AuthContext& auth, const std::vector<DocumentWrite>& writes,
                                          std::int64_t commitTime);
    void requireRead(const AuthContext& auth, const DocumentName& name) const;
    // Refuses a write the rules could never allow, before its fields are read.
    static void requireMayWrite(const AuthContext& auth, const DocumentName& name);
    // The same for a write of a commit, whose name must be a document's.
    static void requireDocumentWritable(const AuthContext& auth, const DocumentName& name);

    ServerContext& m_context;
};

}  // namespace inkvane
