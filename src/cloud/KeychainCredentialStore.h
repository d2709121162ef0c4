#pragma once

#include "cloud/CredentialStore.h"

#include <QString>

#include <memory>

namespace inkvane {

// The desktop keyring (Secret Service or KWallet through QtKeychain). When
// no keyring service answers, the session goes to `fallback`: by default
// memory, so that it lasts for the run only and is never written anywhere
// in the clear. A session the fallback holds is also used when the keyring
// has none, and signing out removes it from both.
class KeychainCredentialStore : public CredentialStore {
public:
    explicit KeychainCredentialStore(std::unique_ptr<CredentialStore> fallback = nullptr,
                                     QString service = QStringLiteral("Inkvane"),
                                     QString key = QStringLiteral("session"));

    std::optional<std::string> load() override;
    void save(const std::string& secret) override;
    bool remove() override;

private:
    void markUnavailable(const QString& reason);

    std::unique_ptr<CredentialStore> fallback_;
    QString service_;
    QString key_;
    bool keyringUnavailable_ = false;
};

}  // namespace inkvane
