/*
 * Decides, from who is asking and which document or object is named, whether a request may go
 * ahead, and answers no for whatever no rule covers. Document rules compare path segments, while
 * object rules compare string prefixes. Of these checks, canWrite and isAdmin alone read the
 * database, over the connection they are handed; the others work from their arguments.
 */
#include "server/AccessRules.h"

#include "model/CompanySignature.h"
#include "server/DocumentStore.h"

namespace inkvane {
namespace {

const std::string usersCollection = "users";
const std::string templatesCollection = "signatureTemplates";
const std::string companyCollection = "company";
const std::string iconsFolder = "icons/";

// Fields hold typed values, so just the exact object {"booleanValue": true} counts. A missing
// field, false, or the string "true" does not make an administrator.
bool hasAdminFlag(const nlohmann::json& fields)
{
    const auto admin = fields.find("admin");
    return admin != fields.end() && *admin == nlohmann::json{{"booleanValue", true}};
}

// The closing slash matters for the prefix tests: without it, uid "ab" would also match the
// objects of uid "abc".
std::string userFolder(const std::string& uid) { return "users/" + uid + "/"; }

}  // namespace

bool AccessRules::ownsUserTree(const AuthContext& auth, const DocumentName& name)
{
    const auto& segments = name.segments();
    return auth.isSignedIn() && segments.size() >= 2 && segments[0] == usersCollection
        && segments[1] == auth.uid();
}

bool AccessRules::canRead(const AuthContext& auth, const DocumentName& name)
{
    if (ownsUserTree(auth, name)) {
        return true;
    }
    return auth.isSignedIn() && !name.isRoot()
        && (name.segments()[0] == templatesCollection || name.segments()[0] == companyCollection);
}

// Templates match by first segment at any depth, the company mark by its one exact path. The name
// must have at least one segment, which callers ensure by testing isDocument first.
bool AccessRules::isAdministered(const DocumentName& name)
{
    return name.segments()[0] == templatesCollection || name.path() == CompanySignature::documentPath;
}

bool AccessRules::canWrite(Connection& connection, const AuthContext& auth, const DocumentName& name,
                           const StoredDocument* before, const nlohmann::json* fieldsAfter)
{
    if (!name.isDocument() || !auth.isSignedIn()) {
        return false;
    }
    if (ownsUserTree(auth, name)) {
        // Two segments mean users/<uid> itself, the document isAdmin reads; an `admin` field
        // deeper in the tree grants nothing and needs no check.
        return name.segments().size() != 2 || !raisesAdmin(before, fieldsAfter);
    }
    return isAdministered(name) && isAdmin(connection, auth.uid());
}

bool AccessRules::mayWrite(const AuthContext& auth, const DocumentName& name)
{
    return name.isDocument() && auth.isSignedIn()
        && (ownsUserTree(auth, name) || isAdministered(name));
}

// Looks at the change, not the value: an administrator whose flag was already true can still save
// the document. A null pointer on either side counts as no flag.
bool AccessRules::raisesAdmin(const StoredDocument* before, const nlohmann::json* fieldsAfter)
{
    const bool adminBefore = before && hasAdminFlag(before->fields());
    const bool adminAfter = fieldsAfter && hasAdminFlag(*fieldsAfter);
    return adminAfter && !adminBefore;
}

bool AccessRules::isAdmin(Connection& connection, const std::string& uid)
{
    const auto userDocument = DocumentStore::find(connection, usersCollection + "/" + uid);
    return userDocument && hasAdminFlag(userDocument->fields());
}

bool AccessRules::canAccessObject(const AuthContext& auth, const std::string& objectName, ObjectAccess access)
{
    if (!auth.isSignedIn()) {
        return false;
    }
    if (objectName.starts_with(userFolder(auth.uid()))) {
        return true;
    }
    return access == ObjectAccess::Read && objectName.starts_with(iconsFolder);
}

bool AccessRules::canList(const AuthContext& auth, const std::string& prefix)
{
    return auth.isSignedIn() && (prefix.starts_with(userFolder(auth.uid())) || prefix.starts_with(iconsFolder));
}

}  // namespace inkvane
