#include "server/AdminTasks.h"

#include "core/FileText.h"
#include "server/ApiError.h"
#include "server/FieldPath.h"
#include "server/ServerContext.h"
#include "server/StorageObjectName.h"
#include "server/TimeText.h"
#include "server/UploadLimit.h"

#include <algorithm>
#include <stdexcept>

namespace inkvane {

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
    const DocumentName userDocument = DocumentName::parse("users/" + account->uid);
    const auto existing = m_context.documents.get(userDocument.path());
    DocumentWrite write;
    write.name = userDocument;
    write.fields = {{"admin", {{"booleanValue", true}}}};
    if (existing) {
        write.updateMask = std::vector<FieldPath>{FieldPath::parse("admin")};
    } else {
        write.fields["id"] = {{"stringValue", account->uid}};
        write.fields["imageUploadDetails"] = {{"arrayValue", nlohmann::json::object()}};
        write.fields["createdDate"] = {{"timestampValue", TimeText::rfc3339(TimeText::nowMicros())}};
    }
    const auto allowAll = [](Connection&, const DocumentWrite&, const StoredDocument*, const nlohmann::json*) {};
    m_context.documents.commit({write}, allowAll, TimeText::nowMicros());
    return account->uid;
}

AdminTasks::ImportResult AdminTasks::importIcons(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    ImportResult result;
    for (const auto& file : files) {
        const std::string fileName = file.filename().string();
        const std::string name = "icons/" + fileName;
        const std::string bytes = FileText::read(file);
        const auto type = UploadLimit::sniffImageType(bytes);
        if (!StorageObjectName::isValid(name) || !type) {
            result.skipped.push_back(fileName + " (not a JPEG, PNG, GIF or WebP image with a plain name)");
            continue;
        }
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
