#pragma once

#include "cloud/CredentialStore.h"

#include <QString>

namespace inkvane {

// The desktop keyring (Secret Service or KWallet through QtKeychain). When
// no keyring service answers, the session is kept in memory only: it is
// never written anywhere in the clear.
class KeychainCredentialStore : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Inkvane"),
                                     QString key = QStringLiteral("session"));

    std::optional<std::string> load() override;
    void save(const std::string& secret) override;
    bool remove() override;

private:
    QString service_;
    QString key_;
    std::optional<std::string> memoryFallback_;
    bool keyringUnavailable_ = false;
};

}  // namespace inkvane
