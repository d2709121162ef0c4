/*
 * Keeps sessions in a map by account, with a separate note of the last account saved, which is the
 * one `load` returns.
 */
#pragma once

#include "cloud/CredentialStore.h"

#include <map>

namespace inkvane {

// Keeps the sessions for the lifetime of the process only.
class MemoryCredentialStore : public CredentialStore {
public:
    std::optional<std::string> load() override { return last_ ? sessionOf(*last_) : std::nullopt; }
    void save(const std::string& accountId, const std::string& secret) override
    {
        secrets_[accountId] = secret;
        last_ = accountId;
    }
    bool remove(const std::string& accountId) override
    {
        secrets_.erase(accountId);
        // Removing another account leaves the last one as it is. Once the last is removed, `load`
        // gives none even if other sessions remain.
        if (last_ == accountId)
            last_.reset();
        return true;
    }
    // The session itself stays and can still be had through `sessionOf`.
    void forgetLast() override { last_.reset(); }

    std::optional<std::string> sessionOf(const std::string& accountId) const
    {
        const auto found = secrets_.find(accountId);
        return found == secrets_.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::map<std::string, std::string> secrets_;
    std::optional<std::string> last_;
};

}  // namespace inkvane
