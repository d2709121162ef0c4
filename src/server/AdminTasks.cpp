/*
 * Carries out administration commands on the stores of a ServerContext: granting the admin flag,
 * marking or clearing the company signature, and importing icons. Document changes are built as a
 * DocumentWrite and committed with a check that accepts everything. Bad names or ids given by the
 * operator end in a std::runtime_error, while unsuitable icon files are listed as skipped and the
 * import goes on.
 */
#include "server/AdminTasks.h"

#include "core/FileText.h"
#include "model/CompanySignature.h"
#include "server/ApiError.h"
#include "server/FieldPath.h"
#include "server/ServerContext.h"
#include "server/StorageObjectName.h"
#include "server/TimeText.h"
#include "server/UploadLimit.h"
#include "server/UserDocument.h"

#include <algorithm>
#include <stdexcept>

namespace inkvane {
namespace {

// The administration commands write as the server itself, past the rules.
const auto allowAll = [](Connection&, const DocumentWrite&, const StoredDocument*, const nlohmann::json*) {};

}  // namespace

// An id that cannot be parsed counts as a template that does not exist. The segment count refuses
// an id such as "a/b/c", which would name a document below a template instead of a template.
bool AdminTasks::templateExists(const std::string& templateId)
{
    try {
        const DocumentName name = DocumentName::parse("signatureTemplates/" + templateId);
        return name.isDocument() && name.segments().size() == 2 && m_context.documents.get(name.path());
    } catch (const ApiError&) {
        return false;
    }
}

AdminTasks::AdminTasks(ServerContext& context)
    : m_context(context)
{
}

std::string AdminTasks::grantAdmin(const std::string& email)
{
    const auto account = m_context.accounts.byEmail(email);
    if (!account) {
        throw std::runtime_error("no account has the e-mail address " + email);
    }
    const DocumentName userDocument = DocumentName::parse(UserDocument::pathOf(account->uid));
    const auto existing = m_context.documents.get(userDocument.path());
    DocumentWrite write;
    write.name = userDocument;
    // An existing document gets a write of the flag alone, while a missing one is built from the
    // fields of a new account, so that it is complete from the start.
    write.fields = existing ? nlohmann::json::object() : UserDocument::newAccountFields(account->uid);
    write.fields["admin"] = {{"booleanValue", true}};
    if (existing) {
        // Limits the write to `admin`, so the user's other fields keep their values.
        write.updateMask = std::vector<FieldPath>{FieldPath::parse("admin")};
    }
    m_context.documents.commit({write}, allowAll, TimeText::nowMicros());
    return account->uid;
}

void AdminTasks::setCompanySignature(const std::string& templateId)
{
    // Checked before the commit, so that a mistyped id leaves the present mark as it was.
    if (!templateExists(templateId)) {
        throw std::runtime_error("there is no template with the id " + templateId);
    }
    DocumentWrite write;
    write.name = DocumentName::parse(CompanySignature::documentPath);
    write.fields = {{CompanySignature::templateIdField, {{"stringValue", templateId}}}};
    m_context.documents.commit({write}, allowAll, TimeText::nowMicros());
}

void AdminTasks::clearCompanySignature()
{
    DocumentWrite write;
    write.kind = DocumentWrite::Kind::Delete;
    write.name = DocumentName::parse(CompanySignature::documentPath);
    m_context.documents.commit({write}, allowAll, TimeText::nowMicros());
}

std::optional<std::string> AdminTasks::companySignature()
{
    const auto mark = m_context.documents.get(CompanySignature::documentPath);
    if (!mark) {
        return std::nullopt;
    }
    // A missing field falls back to an empty object, and a value of another type has no
    // "stringValue"; both give an empty result, like a missing document.
    const nlohmann::json id = mark->fields().value(CompanySignature::templateIdField, nlohmann::json::object());
    return id.contains("stringValue") ? std::optional(id["stringValue"].get<std::string>()) : std::nullopt;
}

AdminTasks::ImportResult AdminTasks::importIcons(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    // Takes regular files directly in the folder and does not descend into subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting makes the import and its two result lists
    // repeatable.
    std::sort(files.begin(), files.end());
    ImportResult result;
    for (const auto& file : files) {
        const std::string fileName = file.filename().string();
        const std::string name = "icons/" + fileName;
        const std::string bytes = FileText::read(file);
        // The type comes from the bytes, not the file extension: a PNG named logo.jpg is stored as
        // PNG under its own name.
        const auto type = UploadLimit::sniffImageType(bytes);
        if (!StorageObjectName::isValid(name) || !type) {
            result.skipped.push_back(fileName + " (not a JPEG, PNG, GIF or WebP image with a plain name)");
            continue;
        }
        // The size check reports by throwing; catching it here turns one oversized file into a
        // skipped entry. An error from the store below is not caught and ends the import, with the
        // icons before it already stored.
        try {
            UploadLimit::checkSize(bytes.size(), m_context.options.limits.maxUploadBytes);
        } catch (const ApiError& error) {
            result.skipped.push_back(fileName + " (" + error.message() + ")");
            continue;
        }
        m_context.files.put(name, bytes, *type, nlohmann::json::object());
        result.imported.push_back(name);
    }
    return result;
}

}  // namespace inkvane
