#pragma once

#include "cloud/AppleSignInProvider.h"
#include "cloud/CloudError.h"
#include "cloud/CredentialStore.h"
#include "cloud/RestClient.h"
#include "cloud/ServicesConfig.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace inkvane {


// The signed-in account as the rest of the application sees it.
struct AuthAccount {
    QString uid;
    QString email;  // empty when the account has none (e.g. Apple, hidden)
};

// Accounts (Identity Toolkit v1 with Secure Token refresh) and the start of
// a Sign in with Apple request. One shared instance; main thread only.
// Completions run on the main thread, at most once.
class FirebaseAuthManager {
public:
    using AccountCompletion = std::function<void(std::optional<AuthAccount>, std::optional<CloudError>)>;
    using TokenCompletion = std::function<void(std::optional<QString> idToken, std::optional<CloudError>)>;
    // Fills a batch with secure random bytes; false when the source failed
    // (with `status` set to its code).
    using RandomBytesSource = std::function<bool(std::span<std::uint8_t> batch, int& status)>;
    // A fresh custom token of the local profile.
    using CustomTokenSource = std::function<QString()>;

    static FirebaseAuthManager& shared();

    // Points the manager at the services and restores the session kept in
    // `credentials`, if any (synchronously).
    void configure(const ServicesConfig& config, std::unique_ptr<CredentialStore> credentials);
    void setAppleSignInProvider(std::unique_ptr<AppleSignInProvider> provider);
    // A provider that can work is installed.
    bool canSignInWithApple() const;
    // Whether the sessions of the following sign-ins are kept in the
    // credential store for the next run (the default), or last only until
    // the process ends.
    void setRemembersSignIn(bool remember) { remembersSignIn_ = remember; }

    // Sign in with Apple: a fresh nonce goes to the screen, its SHA-256 to
    // the provider, which reports to the screen.
    void startSignInWithApple(AppleSignInScreen& screen);
    // `length` characters of the nonce alphabet, drawn by rejection from
    // 16-byte batches of secure random bytes. Throws std::invalid_argument
    // for a length below 1; aborts when the random source fails.
    static QString randomNonceString(int length);
    static QString randomNonceString(int length, const RandomBytesSource& source);
    static QString sha256Hex(const QString& text);

    // Local mode: the computer user's profile `uid` is signed in at once,
    // without a password; each ID token comes from a custom-token sign-in
    // (accounts:signInWithCustomToken) with a token of `customTokens`.
    // Nothing is kept in the credential store.
    void signInAsLocalProfile(const QString& uid, CustomTokenSource customTokens);

    // Present exactly while an account is signed in.
    std::optional<AuthAccount> currentAccount() const;
    void createAccount(const QString& email, const QString& password, AccountCompletion completion);
    void signIn(const QString& email, const QString& password, AccountCompletion completion);
    void sendPasswordReset(const QString& email, ErrorCompletion completion);
    void signInWithApple(const QString& idToken, const QString& rawNonce, AccountCompletion completion);
    // Forgets the session here and in the keyring. Throws CloudError when
    // the session cannot be removed (the account is signed out all the same).
    void signOut();
    // On failure the account stays signed in.
    void deleteCurrentAccount(ErrorCompletion completion);

    // A valid ID token of the signed-in account, refreshed through the
    // Secure Token service when it expires within five minutes. Reports
    // an error "NOT_SIGNED_IN" without an account.
    void freshIdToken(TokenCompletion completion);

private:
    struct Session {
        AuthAccount account;
        QString refreshToken;
        QString idToken;
        QDateTime idTokenExpiry;
        bool kept = true;
        // Set for the local profile, which has no refresh token.
        CustomTokenSource customTokens = {};
    };

    FirebaseAuthManager();
    ~FirebaseAuthManager();

    void signInWithIdentityToolkit(const QString& method, const QByteArray& body, AccountCompletion completion);
    void refreshIdToken();
    RestClient::Request customTokenSignInRequest() const;
    RestClient::Request secureTokenRequest() const;
    void finishRefresh(std::optional<QByteArray> body, std::optional<CloudError> error);
    void adoptSession(Session session);
    void replaceSession(std::optional<Session> session);
    void persistSession();
    void restoreSession();
    // False when the kept session could not be removed.
    bool forgetSession();
    static CloudError keychainError();

    ServicesConfig config_;
    std::unique_ptr<CredentialStore> credentials_;
    std::unique_ptr<AppleSignInProvider> appleProvider_;
    std::unique_ptr<RestClient> rest_;
    std::optional<Session> session_;
    // Counts the sessions: an answer to a request of an earlier session is
    // never applied to a later one.
    std::uint64_t sessionSerial_ = 0;
    bool remembersSignIn_ = true;
    // The account whose session the credential store holds (restored or
    // saved in this run).
    std::optional<std::string> storedAccount_;
    // Callers waiting for the token refresh in flight.
    std::vector<TokenCompletion> waitingForToken_;
};

}  // namespace inkvane
