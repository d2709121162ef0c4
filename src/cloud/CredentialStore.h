#pragma once

#include <optional>
#include <string>

namespace inkvane {

// Where a program keeps the sessions (refresh tokens) of its signed-in
// accounts between runs, one per account; the one saved last is the one
// the next run signs in to. Calls are synchronous and never throw; a store
// that cannot keep a value simply forgets it at the end of the run.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // The session saved last, unless it was removed or forgotten since.
    virtual std::optional<std::string> load() = 0;
    // Keeps `secret` as the session of `accountId`; load gives it from now on.
    virtual void save(const std::string& accountId, const std::string& secret) = 0;
    // Removes the session of `accountId`, and no other. False when a kept
    // session could not be removed.
    virtual bool remove(const std::string& accountId) = 0;
    // load gives nothing until the next save; the kept sessions stay.
    virtual void forgetLast() = 0;
};

}  // namespace inkvane
