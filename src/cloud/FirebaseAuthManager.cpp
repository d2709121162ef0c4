/*
 * Holds the one signed-in session in memory, talks to the account service over REST and mirrors
 * the session into a credential store. Password and Apple sign-ins share one request path that
 * ends in adoptSession; a local profile instead brings a callback that makes custom tokens. ID
 * tokens are handed out by freshIdToken, which gathers its callers so that one refresh answers
 * them all. A session starts or ends only through replaceSession, whose serial number lets late
 * answers to an earlier session be recognised. storedAccount_ names the account whose entry the
 * store holds, and it can outlive the session when removing that entry fails.
 */
#include "cloud/FirebaseAuthManager.h"

#include "cloud/JsonAnswer.h"
#include "cloud/MemoryCredentialStore.h"
#include "cloud/RestClient.h"
#include "cloud/UnavailableAppleSignInProvider.h"

#include <QUrlQuery>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace inkvane {
namespace {

using nlohmann::json;

// 64 characters; the capital W is not one of them.
constexpr std::string_view nonceAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
// Of the 256 values of a byte, 64 stand for a character, so a batch yields 4 on average and a
// nonce of 32 characters takes about 8 batches.
constexpr std::size_t nonceBatchSize = 16;
// A token closer than this to its expiry is refreshed before use.
constexpr int refreshMarginSeconds = 5 * 60;

bool openSslRandomBytes(std::span<std::uint8_t> batch, int& status)
{
    // RAND_bytes returns 1 on success and 0 or -1 otherwise; the value is passed out for the
    // failure message.
    status = RAND_bytes(batch.data(), static_cast<int>(batch.size()));
    return status == 1;
}

QString text(const json& object, const char* key) { return QString::fromStdString(JsonAnswer::text(object, key)); }

// The services give lifetimes as decimal texts of seconds ("3600").
QDateTime expiryFrom(const QString& lifetimeText)
{
    // Text that is not a number converts to 0, and a negative value is raised to 0, so such a
    // token counts as expired and is refreshed on its next use. With "3600" and the margin above,
    // a token is reused for just under 55 minutes.
    const auto lifetime = lifetimeText.toLongLong();
    return QDateTime::currentDateTimeUtc().addSecs(lifetime > 0 ? lifetime : 0);
}

CloudError malformedAnswer()
{
    return CloudError::local(QStringLiteral("INTERNAL_ERROR"), QStringLiteral("The account service sent an answer that could not be read."));
}

CloudError notSignedIn()
{
    return CloudError::local(QStringLiteral("NOT_SIGNED_IN"), QStringLiteral("No account is signed in."));
}

// A refresh refused with one of these means the session is over.
bool endsSession(const CloudError& error)
{
    static const QStringList codes{QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("USER_NOT_FOUND"),
                                   QStringLiteral("USER_DISABLED"), QStringLiteral("INVALID_REFRESH_TOKEN")};
    // Other errors, such as a lost connection, leave the session in place so that a later call can
    // try again.
    return codes.contains(error.code);
}

QByteArray jsonBody(const json& object) { return QByteArray::fromStdString(object.dump()); }

// The Secure Token service names its fields in snake case, the account
// service (custom-token sign-ins) in camel case.
QString eitherText(const json& object, const char* secureTokenKey, const char* accountsKey)
{
    // The qualified name is needed: the variable being declared hides the function of the same
    // name in its own initialiser.
    const QString text = inkvane::text(object, secureTokenKey);
    return text.isEmpty() ? inkvane::text(object, accountsKey) : text;
}

}  // namespace

FirebaseAuthManager& FirebaseAuthManager::shared()
{
    static FirebaseAuthManager instance;
    return instance;
}

// Starts with a store in memory and an Apple provider, so that neither pointer is null before
// configure or setAppleSignInProvider is called.
FirebaseAuthManager::FirebaseAuthManager()
    : credentials_(std::make_unique<MemoryCredentialStore>()),
      appleProvider_(std::make_unique<UnavailableAppleSignInProvider>()),
      rest_(std::make_unique<RestClient>())
{
}

FirebaseAuthManager::~FirebaseAuthManager() = default;

void FirebaseAuthManager::configure(const ServicesConfig& config, std::unique_ptr<CredentialStore> credentials)
{
    config_ = config;
    credentials_ = std::move(credentials);
    // Ends the old session in memory only; its entry stays in the store it was saved to.
    // storedAccount_ named an entry of that store, so it is cleared before the new store is read.
    replaceSession(std::nullopt);
    storedAccount_.reset();
    restoreSession();
}

void FirebaseAuthManager::setAppleSignInProvider(std::unique_ptr<AppleSignInProvider> provider)
{
    appleProvider_ = std::move(provider);
}

bool FirebaseAuthManager::canSignInWithApple() const { return appleProvider_->isAvailable(); }

void FirebaseAuthManager::startSignInWithApple(AppleSignInScreen& screen)
{
    const auto nonce = randomNonceString(32);
    // The screen gets the raw nonce and the request to Apple only its hash. The raw value goes to
    // the account service with the ID token later, which ties that token to this request. It is
    // set before the request starts, so it is in place when an answer arrives.
    screen.setCurrentNonce(nonce);
    appleProvider_->perform(AppleSignInRequest{{QStringLiteral("email")}, sha256Hex(nonce)}, screen);
}

QString FirebaseAuthManager::randomNonceString(int length) { return randomNonceString(length, openSslRandomBytes); }

QString FirebaseAuthManager::randomNonceString(int length, const RandomBytesSource& source)
{
    // A length of 0 would otherwise give an empty nonce without any sign of trouble.
    if (length < 1) {
        throw std::invalid_argument("randomNonceString needs a length of 1 or more");
    }
    QString result;
    result.reserve(length);
    std::array<std::uint8_t, nonceBatchSize> batch{};
    while (result.size() < length) {
        int status = 0;
        if (!source(batch, status)) {
            // qFatal ends the program, so no nonce is ever built from a batch that was not filled.
            qFatal("Unable to generate nonce. SecRandomCopyBytes failed with OSStatus %d", status);
        }
        for (const std::uint8_t byte : batch) {
            // The length can be reached in the middle of a batch; the remaining bytes are dropped.
            if (result.size() == length) {
                break;
            }
            // Rejection, never remainder: every character is equally likely.
            if (byte < nonceAlphabet.size()) {
                // The byte is the index: 0 gives '0', 10 gives 'A', and 64 to 255 are skipped.
                result.append(QLatin1Char(nonceAlphabet[byte]));
            }
        }
    }
    return result;
}

QString FirebaseAuthManager::sha256Hex(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The buffer has room for the longest digest OpenSSL offers; digestLength cuts it to the 32
    // bytes of SHA-256, which become 64 lowercase hex digits.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    EVP_Digest(bytes.constData(), static_cast<std::size_t>(bytes.size()), digest.data(), &digestLength, EVP_sha256(),
               nullptr);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest.data()), digestLength).toHex());
}

void FirebaseAuthManager::signInAsLocalProfile(const QString& uid, CustomTokenSource customTokens)
{
    // An account signed in before leaves the store, so the next run does not restore it in place
    // of the local profile.
    if (storedAccount_) {
        credentials_->remove(*storedAccount_);
        storedAccount_.reset();
    }
    // Both tokens start empty, so the first freshIdToken signs in with a custom token.
    Session session{AuthAccount{uid, QString()}, QString(), QString(), QDateTime(), false};
    session.customTokens = std::move(customTokens);
    replaceSession(std::move(session));
}

std::optional<AuthAccount> FirebaseAuthManager::currentAccount() const
{
    if (!session_) {
        return std::nullopt;
    }
    return session_->account;
}

void FirebaseAuthManager::createAccount(const QString& email, const QString& password, AccountCompletion completion)
{
    // Creating an account also signs in to it: the answer carries the same tokens as a sign-in and
    // takes the same path.
    const json body{{"email", email.toStdString()}, {"password", password.toStdString()}, {"returnSecureToken", true}};
    signInWithIdentityToolkit(QStringLiteral("accounts:signUp"), jsonBody(body), std::move(completion));
}

void FirebaseAuthManager::signIn(const QString& email, const QString& password, AccountCompletion completion)
{
    const json body{{"email", email.toStdString()}, {"password", password.toStdString()}, {"returnSecureToken", true}};
    signInWithIdentityToolkit(QStringLiteral("accounts:signInWithPassword"), jsonBody(body), std::move(completion));
}

void FirebaseAuthManager::signInWithApple(const QString& idToken, const QString& rawNonce, AccountCompletion completion)
{
    QUrlQuery postBody;
    // The values are percent-encoded by hand because QUrlQuery leaves a '+' as it is, and a form
    // reader would take that for a space.
    postBody.addQueryItem(QStringLiteral("id_token"), QString::fromLatin1(QUrl::toPercentEncoding(idToken)));
    postBody.addQueryItem(QStringLiteral("providerId"), QStringLiteral("apple.com"));
    postBody.addQueryItem(QStringLiteral("nonce"), QString::fromLatin1(QUrl::toPercentEncoding(rawNonce)));
    const json body{{"postBody", postBody.toString(QUrl::FullyEncoded).toStdString()},
                    {"requestUri", "http://localhost"},
                    {"returnIdpCredential", true},
                    {"returnSecureToken", true}};
    signInWithIdentityToolkit(QStringLiteral("accounts:signInWithIdp"), jsonBody(body), std::move(completion));
}

void FirebaseAuthManager::signInWithIdentityToolkit(const QString& method, const QByteArray& body,
                                                    AccountCompletion completion)
{
    auto request = RestClient::jsonRequest("POST", config_.identityToolkitUrl(method), body);
    rest_->send(request, [this, completion = std::move(completion)](std::optional<QByteArray> answer,
                                                                   std::optional<CloudError> error) {
        if (error) {
            completion(std::nullopt, std::move(error));
            return;
        }
        // Relies on the client giving a body whenever it gives no error.
        const auto object = JsonAnswer::parseObject(*answer);
        if (object && JsonAnswer::flag(*object, "needConfirmation")) {
            // The address belongs to an account that signs in another way.
            completion(std::nullopt, CloudError::ofCode(QStringLiteral("NEED_CONFIRMATION")));
            return;
        }
        // Only the uid and the refresh token are required. A missing ID token does no harm, as an
        // empty one is refreshed on first use.
        if (!object || text(*object, "localId").isEmpty() || text(*object, "refreshToken").isEmpty()) {
            completion(std::nullopt, malformedAnswer());
            return;
        }
        adoptSession(Session{AuthAccount{text(*object, "localId"), text(*object, "email")},
                             text(*object, "refreshToken"), text(*object, "idToken"),
                             expiryFrom(text(*object, "expiresIn"))});
        // Runs after the session is adopted, so the completion already finds the new account as
        // the current one.
        completion(session_->account, std::nullopt);
    });
}

void FirebaseAuthManager::sendPasswordReset(const QString& email, ErrorCompletion completion)
{
    const json body{{"requestType", "PASSWORD_RESET"}, {"email", email.toStdString()}};
    auto request = RestClient::jsonRequest("POST", config_.identityToolkitUrl(QStringLiteral("accounts:sendOobCode")),
                                           jsonBody(body));
    rest_->send(request, [completion = std::move(completion)](std::optional<QByteArray>, std::optional<CloudError> error) {
        completion(std::move(error));
    });
}

void FirebaseAuthManager::signOut()
{
    // The session ends in memory whether or not the store lets go of its entry. After a failure
    // storedAccount_ stays set, so another signOut tries the removal again even though no session
    // is left.
    const bool removed = !storedAccount_ || credentials_->remove(*storedAccount_);
    replaceSession(std::nullopt);
    if (removed) {
        storedAccount_.reset();
    } else {
        throw keychainError();
    }
}

CloudError FirebaseAuthManager::keychainError()
{
    return CloudError::local(QStringLiteral("KEYCHAIN_ERROR"),
                             QStringLiteral("The saved sign-in could not be removed from the keyring."));
}

void FirebaseAuthManager::deleteCurrentAccount(ErrorCompletion completion)
{
    freshIdToken([this, completion = std::move(completion)](std::optional<QString> idToken,
                                                            std::optional<CloudError> error) {
        // The session can end while the token is being fetched, so it is checked again before its
        // uid is read.
        if (error || !session_) {
            completion(error.value_or(notSignedIn()));
            return;
        }
        // Copied so that the answer can be matched to its account: if someone else has signed in
        // meanwhile, that session must not be forgotten.
        const auto uid = session_->account.uid;
        auto request = RestClient::jsonRequest("POST", config_.identityToolkitUrl(QStringLiteral("accounts:delete")),
                                               jsonBody(json{{"idToken", idToken->toStdString()}}));
        rest_->send(request, [this, uid, completion](std::optional<QByteArray>, std::optional<CloudError> error) {
            // A deleted account whose sign-in stays kept would be signed in
            // to again by the next run.
            if (!error && session_ && session_->account.uid == uid && !forgetSession()) {
                error = keychainError();
            }
            completion(std::move(error));
        });
    });
}

void FirebaseAuthManager::freshIdToken(TokenCompletion completion)
{
    if (!session_) {
        completion(std::nullopt, notSignedIn());
        return;
    }
    const auto now = QDateTime::currentDateTimeUtc();
    // A token with 301 seconds left is handed out at once, before this call returns; one with 300
    // or fewer is refreshed first.
    if (!session_->idToken.isEmpty() && now.secsTo(session_->idTokenExpiry) > refreshMarginSeconds) {
        completion(session_->idToken, std::nullopt);
        return;
    }
    waitingForToken_.push_back(std::move(completion));
    // Only the first waiter starts a refresh; those who ask while it runs join the list and share
    // its answer.
    if (waitingForToken_.size() == 1) {
        refreshIdToken();
    }
}

void FirebaseAuthManager::refreshIdToken()
{
    // A local profile signs in anew with a custom token; other sessions exchange their refresh
    // token.
    const auto request = session_->customTokens ? customTokenSignInRequest() : secureTokenRequest();
    rest_->send(request, [this, serial = sessionSerial_](std::optional<QByteArray> body, std::optional<CloudError> error) {
        // The session that asked has ended; its waiters have been told.
        if (serial == sessionSerial_) {
            finishRefresh(std::move(body), std::move(error));
        }
    });
}

RestClient::Request FirebaseAuthManager::customTokenSignInRequest() const
{
    // The callback is asked at each refresh, so each request carries a newly made token.
    const json body{{"token", session_->customTokens().toStdString()}, {"returnSecureToken", true}};
    return RestClient::jsonRequest("POST", config_.identityToolkitUrl(QStringLiteral("accounts:signInWithCustomToken")),
                                   jsonBody(body));
}

RestClient::Request FirebaseAuthManager::secureTokenRequest() const
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    // Encoded by hand for the same reason as the Apple form: a '+' must not arrive as a space.
    form.addQueryItem(QStringLiteral("refresh_token"), QString::fromLatin1(QUrl::toPercentEncoding(session_->refreshToken)));
    RestClient::Request request;
    request.method = "POST";
    request.url = config_.secureTokenUrl();
    request.body = form.toString(QUrl::FullyEncoded).toUtf8();
    request.contentType = "application/x-www-form-urlencoded";
    return request;
}

void FirebaseAuthManager::finishRefresh(std::optional<QByteArray> body, std::optional<CloudError> error)
{
    // The list is taken before anything else. Otherwise forgetSession below would tell these
    // callers that no account is signed in instead of giving them the real error, and a completion
    // that asks for a token again would change the list during the loop.
    auto waiting = std::exchange(waitingForToken_, {});
    const auto object = body ? JsonAnswer::parseObject(*body) : std::nullopt;
    if (!error && (!object || eitherText(*object, "id_token", "idToken").isEmpty())) {
        // This code is not among those that end a session, so an unreadable answer fails the
        // waiting callers but keeps the account signed in.
        error = malformedAnswer();
    }
    if (error && endsSession(*error)) {
        forgetSession();
    }
    if (!error) {
        session_->idToken = eitherText(*object, "id_token", "idToken");
        session_->idTokenExpiry = expiryFrom(eitherText(*object, "expires_in", "expiresIn"));
        // The service may hand out a new refresh token. It is saved only when it differs, which
        // spares the store a write at each refresh.
        if (const auto refreshToken = eitherText(*object, "refresh_token", "refreshToken");
            !refreshToken.isEmpty() && refreshToken != session_->refreshToken) {
            session_->refreshToken = refreshToken;
            persistSession();
        }
    }
    // Copied before the loop, as a completion may sign out and leave no session to read from.
    // After an error the session may already be gone.
    const auto idToken = error ? std::nullopt : std::optional(session_->idToken);
    for (auto& completion : waiting) {
        completion(idToken, error);
    }
}

// A session not to be remembered leaves no session of its account behind,
// and the next run signs in to no one; other accounts' sessions stay kept.
void FirebaseAuthManager::adoptSession(Session session)
{
    session.kept = remembersSignIn_;
    // Must come before persistSession, which saves whatever session is current.
    replaceSession(std::move(session));
    if (session_->kept) {
        persistSession();
        return;
    }
    credentials_->remove(session_->account.uid.toStdString());
    credentials_->forgetLast();
    storedAccount_.reset();
}

// Whoever waits for a token of the session that ends hears that no account
// is signed in; the refresh they wait for is dropped when it answers.
void FirebaseAuthManager::replaceSession(std::optional<Session> session)
{
    session_ = std::move(session);
    // Raised before the waiters hear, so a token they ask for in reply belongs to the new session,
    // and the old refresh is ignored when it answers.
    ++sessionSerial_;
    // exchange empties the list first, so a waiter that asks again joins a fresh list rather than
    // the one being walked.
    for (auto& completion : std::exchange(waitingForToken_, {})) {
        completion(std::nullopt, notSignedIn());
    }
}

void FirebaseAuthManager::persistSession()
{
    // Refreshes lead here too, so a session that is not to be remembered has to be stopped at this
    // point as well.
    if (!session_->kept) {
        return;
    }
    storedAccount_ = session_->account.uid.toStdString();
    credentials_->save(*storedAccount_, json{{"uid", session_->account.uid.toStdString()},
                            {"email", session_->account.email.toStdString()},
                            {"refreshToken", session_->refreshToken.toStdString()}}
                           .dump());
}

void FirebaseAuthManager::restoreSession()
{
    const auto saved = credentials_->load();
    if (!saved) {
        return;
    }
    const auto object = JsonAnswer::parseObject(QByteArray::fromStdString(*saved));
    // An entry that cannot be used is left in the store and simply signs no one in.
    if (!object || text(*object, "uid").isEmpty() || text(*object, "refreshToken").isEmpty()) {
        return;
    }
    // No request is made here: the ID token and its expiry are empty, so the first freshIdToken
    // refreshes, and a session the service has ended shows only then.
    replaceSession(Session{AuthAccount{text(*object, "uid"), text(*object, "email")}, text(*object, "refreshToken"), {}, {}});
    storedAccount_ = text(*object, "uid").toStdString();
}

bool FirebaseAuthManager::forgetSession()
{
    replaceSession(std::nullopt);
    // Unlike signOut, this reports a failed removal by its result, as it is called from
    // completions. storedAccount_ then stays set, so that a later sign-out can try again.
    if (storedAccount_ && !credentials_->remove(*storedAccount_)) {
        return false;
    }
    storedAccount_.reset();
    return true;
}

}  // namespace inkvane
