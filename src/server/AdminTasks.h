#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace inkvane {

struct ServerContext;

// The administration commands of inkvane-server, run against the data
// directory directly (also while a server is serving it).
class AdminTasks {
public:
    explicit AdminTasks(ServerContext& context);

    // Sets `admin` true on the user document of the account with `email`,
    // creating the document (as a new account's document plus the flag)
    // when the account has none. Returns the account's uid; raises
    // std::runtime_error when there is no such account.
    std::string grantAdmin(const std::string& email);

    struct ImportResult {
        std::vector<std::string> imported;  // object names
        std::vector<std::string> skipped;   // file names with the reason
    };
    // Stores every image file directly in `folder` as icons/<file name>.
    ImportResult importIcons(const std::filesystem::path& folder);

    // Marks the template signatureTemplates/<templateId> as the company's
    // signature; raises std::runtime_error when there is no such template.
    void setCompanySignature(const std::string& templateId);
    // Takes the mark away: members get no company signature.
    void clearCompanySignature();
    // The id of the template marked as the company's signature, if any.
    std::optional<std::string> companySignature();

private:
    bool templateExists(const std::string& templateId);

    ServerContext& m_context;
};

}  // namespace inkvane
