#pragma once

#include "cloud/CredentialStore.h"

#include <QString>

#include <memory>
#include <optional>

namespace inkvane {

// The desktop keyring (Secret Service or KWallet through QtKeychain). Each
// program keeps its own entries, one per account ("<program>:<uid>" in the
// service "Inkvane"), and one naming the account it signed in to last
// ("<program>"), so the application and inkvane-cli never remove each
// other's sessions, nor one account another's. The single "session" entry
// of earlier versions, which both programs shared, is still read while a
// program has kept nothing of its own, and goes when its account's session
// is removed. When no keyring service answers, the sessions go to
// `fallback`: by default memory, so that they last for the run only and are
// never written anywhere in the clear. A session the fallback holds is also
// used when the keyring has none, and removing one removes it from both.
class KeychainCredentialStore : public CredentialStore {
public:
    static constexpr const char* applicationProgram = "application";
    static constexpr const char* cliProgram = "cli";

    explicit KeychainCredentialStore(std::unique_ptr<CredentialStore> fallback = nullptr,
                                     QString program = QString::fromLatin1(applicationProgram),
                                     QString service = QStringLiteral("Inkvane"));

    std::optional<std::string> load() override;
    void save(const std::string& accountId, const std::string& secret) override;
    bool remove(const std::string& accountId) override;
    void forgetLast() override;

private:
    QString entryOf(const std::string& accountId) const;
    // The entry's text; none when it is missing or the keyring failed (then
    // marked unavailable).
    std::optional<QString> read(const QString& key);
    // False when the keyring refused (then marked unavailable).
    bool write(const QString& key, const QString& text);
    // True when the entry is gone or was never there; false when the keyring
    // refused to remove it.
    bool erase(const QString& key);
    void markUnavailable(const QString& reason);

    std::unique_ptr<CredentialStore> fallback_;
    QString program_;
    QString service_;
    bool keyringUnavailable_ = false;
};

}  // namespace inkvane
