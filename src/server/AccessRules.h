#pragma once

#include "server/AuthContext.h"
#include "server/DocumentName.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace inkvane {

class Connection;
struct StoredDocument;

// Who may do what, checked on every request:
//  - users/<uid> and everything below it: only that account; the account
//    cannot make itself an administrator (its `admin` field can be cleared
//    but not set to true by a client);
//  - signatureTemplates, and company/signature (which of them is the
//    company's signature): read by any signed-in account, written only by
//    accounts whose user document has `admin` true;
//  - storage users/<uid>/...: read, written, listed and deleted only by
//    that account; icons/...: read and listed by signed-in accounts, written
//    only by the server's administration commands;
//  - everything else: no one. (A download address with its token is
//    public; the storage endpoints check the token themselves.)
class AccessRules {
public:
    // Reading a document, or listing or querying a collection.
    static bool canRead(const AuthContext& auth, const DocumentName& name);
    static bool canWrite(Connection& connection, const AuthContext& auth, const DocumentName& name,
                         const StoredDocument* before, const nlohmann::json* fieldsAfter);
    // Whether some write to the document could be allowed, judged from the
    // request alone: checked before a write's fields are read, so that a
    // refused write costs next to nothing. canWrite decides.
    static bool mayWrite(const AuthContext& auth, const DocumentName& name);

    enum class ObjectAccess { Read, Write, Delete };
    static bool canAccessObject(const AuthContext& auth, const std::string& objectName, ObjectAccess access);
    // Listing the objects under `prefix` (empty, or ending with "/").
    static bool canList(const AuthContext& auth, const std::string& prefix);

    static bool isAdmin(Connection& connection, const std::string& uid);

private:
    static bool ownsUserTree(const AuthContext& auth, const DocumentName& name);
    // The shared documents that only administrators write.
    static bool isAdministered(const DocumentName& name);
    static bool raisesAdmin(const StoredDocument* before, const nlohmann::json* fieldsAfter);
};

}  // namespace inkvane
