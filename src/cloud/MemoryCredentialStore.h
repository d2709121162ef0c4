#pragma once

#include "cloud/CredentialStore.h"

namespace inkvane {

// Keeps the session for the lifetime of the process only.
class MemoryCredentialStore : public CredentialStore {
public:
    std::optional<std::string> load() override { return secret_; }
    void save(const std::string& secret) override { secret_ = secret; }
    bool remove() override
    {
        secret_.reset();
        return true;
    }

private:
    std::optional<std::string> secret_;
};

}  // namespace inkvane
