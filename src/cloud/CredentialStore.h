#pragma once

#include <optional>
#include <string>

namespace inkvane {

// Where the signed-in account's session (its refresh token) is kept between
// runs. Calls are synchronous and never throw; a store that cannot keep a
// value simply forgets it at the end of the run.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    virtual std::optional<std::string> load() = 0;
    virtual void save(const std::string& secret) = 0;
    // False when a kept session could not be removed.
    virtual bool remove() = 0;
};

}  // namespace inkvane
