/*
 * Answers the account actions of the Identity Toolkit protocol: handle parses the JSON body, picks
 * a method by the action's name and replies 200 with the JSON it returns. Failures leave as
 * ApiError exceptions, so no reply is written here for them. The four ways to sign in (sign-up,
 * password, Apple, custom token) end in session, which issues the tokens. lookup and deleteAccount
 * instead start from an ID token, which accountOfIdToken turns into a current account. The methods
 * share accounts, limits, signer and mailer through the ServerContext.
 */
#include "server/AuthEndpoints.h"

#include "core/DebugLog.h"
#include "server/AccountDeletion.h"
#include "server/ApiError.h"
#include "server/HttpExchange.h"
#include "server/JsonBody.h"
#include "server/PasswordHasher.h"
#include "server/ServerContext.h"
#include "server/TimeText.h"

namespace inkvane {
namespace {

using json = nlohmann::json;

// A missing field and one that is not a string both read as empty text, so callers need one test
// for the two and a wrong type does not raise here.
std::string textField(const json& request, const char* name)
{
    const auto found = request.find(name);
    return found != request.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A plausibility test, not the full address grammar: exactly one '@' with something on both sides,
// at most 254 bytes, and no spaces, control characters or characters that separate or quote
// addresses in mail headers. "a@b" passes, "a@" and "a@b@c" do not.
bool looksLikeEmail(const std::string& email)
{
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == email.size() || email.find('@', at + 1) != std::string::npos
        || email.size() > 254) {
        return false;
    }
    // The unsigned type matters: as negative chars, the bytes of non-ASCII letters would fall
    // under the 0x20 limit and be refused.
    for (const unsigned char c : email) {
        if (c <= 0x20 || c == 0x7f || c == '<' || c == '>' || c == ',' || c == ';' || c == '"') {
            return false;
        }
    }
    return true;
}

// Returns the normalised address, so account lookups, rate limits and new password accounts work
// with one spelling of it.
std::string checkedEmail(const json& request)
{
    const std::string email = textField(request, "email");
    if (email.empty()) {
        throw ApiError::auth("MISSING_EMAIL");
    }
    if (!looksLikeEmail(email)) {
        throw ApiError::auth("INVALID_EMAIL");
    }
    return AccountStore::normalisedEmail(email);
}

void checkPasswordStrength(const std::string& password)
{
    if (password.size() < AuthEndpoints::minimumPasswordLength) {
        throw ApiError::auth("WEAK_PASSWORD : Password should be at least "
                             + std::to_string(AuthEndpoints::minimumPasswordLength) + " characters");
    }
}

// Lists the sign-in methods an account has. The password entry needs both a hash and an address,
// because the address serves as its id; an account with neither a password nor an Apple subject
// gets an empty array.
json providerInfo(const Account& account)
{
    json providers = json::array();
    if (account.passwordHash && account.email) {
        providers.push_back({{"providerId", "password"},
                             {"federatedId", *account.email},
                             {"email", *account.email},
                             {"rawId", *account.email}});
    }
    if (account.appleSubject) {
        json apple = {{"providerId", "apple.com"}, {"federatedId", *account.appleSubject},
                      {"rawId", *account.appleSubject}};
        if (account.email) {
            apple["email"] = *account.email;
        }
        providers.push_back(apple);
    }
    return providers;
}

}  // namespace

AuthEndpoints::AuthEndpoints(ServerContext& context)
    : m_context(context)
{
}

void AuthEndpoints::handle(HttpExchange& exchange, std::string_view action)
{
    // A wrong method gets the same 404 as an unknown action.
    if (exchange.method() != "POST") {
        throw ApiError::auth("NOT_FOUND", 404);
    }
    const json request = JsonBody::parseObject(exchange.body(), m_context.options.limits);
    json response;
    if (action == "signUp") {
        response = signUp(request, exchange.clientAddress());
    } else if (action == "signInWithPassword") {
        response = signInWithPassword(request, exchange.clientAddress());
    } else if (action == "sendOobCode") {
        response = sendOobCode(request, exchange.query("key").value_or(""), exchange.clientAddress());
    } else if (action == "resetPassword") {
        response = resetPassword(request);
    } else if (action == "signInWithIdp") {
        // Without an owner key this condition fails and the action ends in the 404 below, as if it
        // did not exist.
        response = signInWithIdp(request);
    } else if (action == "signInWithCustomToken" && m_context.ownerKey) {
        response = signInWithCustomToken(request);
    } else if (action == "lookup") {
        response = lookup(request);
    } else if (action == "delete") {
        response = deleteAccount(request);
    } else {
        throw ApiError::auth("NOT_FOUND", 404);
    }
    exchange.replyJson(200, response);
}

// The common end of each sign-in: records it, then issues a signed ID token and a refresh token.
// Callers must have proved who the user is, as nothing is checked here. The account is the copy
// the caller read, so its last sign-in time is still the earlier one. A missing address or display
// name is sent as empty text, not left out.
json AuthEndpoints::session(const Account& account, const std::string& kind)
{
    m_context.accounts.recordSignIn(account.uid);
    if (account.email) {
        m_context.people.giveAwaitedDetails(account.uid, *account.email);
    }
    // validSinceSeconds goes in beside the current time; accountOfIdToken later refuses a token
    // whose issuedAt lies below the account's value.
    const auto claims = m_context.signer.claimsFor(account.uid, account.email.value_or(""), account.emailVerified,
                                                   account.signInProvider(), TimeText::nowSeconds(),
                                                   account.validSinceSeconds);
    return {
        {"kind", kind},
        {"localId", account.uid},
        {"email", account.email.value_or("")},
        {"displayName", account.displayName.value_or("")},
        {"idToken", m_context.signer.sign(claims)},
        {"refreshToken", m_context.accounts.issueRefreshToken(account.uid)},
        {"expiresIn", std::to_string(m_context.signer.lifetime().count())},
    };
}

json AuthEndpoints::signUp(const json& request, const std::string& clientAddress)
{
    const std::string password = textField(request, "password");
    // A request with neither address nor password is how clients ask for an anonymous account, so
    // it gets an error of its own instead of MISSING_EMAIL.
    if (textField(request, "email").empty() && password.empty()) {
        throw ApiError::auth("ADMIN_ONLY_OPERATION");
    }
    const std::string email = checkedEmail(request);
    if (password.empty()) {
        throw ApiError::auth("MISSING_PASSWORD");
    }
    checkPasswordStrength(password);
    if (m_context.accounts.byEmail(email)) {
        throw ApiError::auth("EMAIL_EXISTS");
    }
    // Counted only after the address, the password and the existing accounts were checked, so a
    // typing mistake or a taken address does not use up the client's allowance. Hashing comes
    // later still, so a client over its limit does not cost that work.
    if (!m_context.signUpsByAddress.tryRecord(clientAddress)) {
        throw ApiError::auth("TOO_MANY_ATTEMPTS_TRY_LATER : Too many accounts were created from this address. Try "
                             "again later.");
    }
    const auto account = m_context.accounts.createWithPassword(email, PasswordHasher::hash(password));
    // The address can be taken by another request between the lookup above and this insertion, so
    // an empty result is reported like an address found earlier.
    if (!account) {
        throw ApiError::auth("EMAIL_EXISTS");
    }
    return session(*account, "identitytoolkit#SignupNewUserResponse");
}

json AuthEndpoints::signInWithPassword(const json& request, const std::string& clientAddress)
{
    const std::string email = checkedEmail(request);
    const std::string password = textField(request, "password");
    if (password.empty()) {
        throw ApiError::auth("MISSING_PASSWORD");
    }
    // Comes before the account lookup and the password check, so attempts on unknown addresses
    // pass through the limit too, and a blocked client learns nothing about its guess. A failed
    // attempt makes no further call to signIns; success is reported below.
    if (!m_context.signIns.admit(email, clientAddress)) {
        throw ApiError::auth("TOO_MANY_ATTEMPTS_TRY_LATER : Access to this account has been temporarily disabled "
                             "due to many failed login attempts. You can immediately restore it by resetting "
                             "your password or you can try again later.");
    }
    const auto account = m_context.accounts.byEmail(email);
    // An account without a password hash, such as one created through Apple, fails here as
    // INVALID_PASSWORD and does not reach the hasher.
    const bool passwordMatches = account && account->passwordHash
        && PasswordHasher::verify(*account->passwordHash, password);
    if (!passwordMatches) {
        throw ApiError::auth(account ? "INVALID_PASSWORD" : "EMAIL_NOT_FOUND");
    }
    m_context.signIns.succeeded(email, clientAddress);
    json response = session(*account, "identitytoolkit#VerifyPasswordResponse");
    response["registered"] = true;
    return response;
}

json AuthEndpoints::sendOobCode(const json& request, const std::string& apiKey, const std::string& clientAddress)
{
    if (textField(request, "requestType") != "PASSWORD_RESET") {
        throw ApiError::auth("INVALID_REQ_TYPE : Unsupported request parameters.");
    }
    const std::string email = checkedEmail(request);
    // Every request counts, whether or not the address has an account, so
    // that neither a mailbox nor the mail server can be flooded.
    if (!m_context.resetEmailsByEmail.allows(email) || !m_context.resetEmailsByAddress.allows(clientAddress)) {
        throw ApiError::auth("TOO_MANY_ATTEMPTS_TRY_LATER : Too many password reset e-mails were asked for. Try "
                             "again later.");
    }
    // Recorded only once both limits have agreed. If each were recorded as it was checked, a
    // request refused for its client address would still use up the allowance of the mailbox.
    m_context.resetEmailsByEmail.record(email);
    m_context.resetEmailsByAddress.record(clientAddress);
    const auto account = m_context.accounts.byEmail(email);
    if (!account) {
        throw ApiError::auth("EMAIL_NOT_FOUND");
    }
    // Issued before delivery, because the link has to carry the code. If sending then fails,
    // neither the code nor the two recorded attempts are taken back here.
    const std::string code = m_context.accounts.issueOneTimeCode(account->uid, "PASSWORD_RESET",
                                                                 m_context.options.limits.resetCodeLifetime);
    deliverResetLink(*account, code, apiKey);
    return {{"kind", "identitytoolkit#GetOobConfirmationCodeResponse"}, {"email", email}};
}

void AuthEndpoints::deliverResetLink(const Account& account, const std::string& code, const std::string& apiKey)
{
    // The code and the API key are percent-encoded because a '&', '+' or '=' in them would
    // otherwise change how the query is split or read.
    const std::string link = m_context.publicUrl + "/__/auth/action?mode=resetPassword&oobCode="
        + HttpExchange::percentEncode(code) + "&apiKey=" + HttpExchange::percentEncode(apiKey) + "&lang=en";
    const std::string email = account.email.value_or("");
    // Without a configured mailer the link goes to the debug log and the outbox instead, and the
    // request still succeeds, so a reset can be completed without a mail server.
    if (!m_context.mailer.isConfigured()) {
        debugLog("To reset the password of " + email + ", open: " + link);
        m_context.outbox.add({email, code, link, "PASSWORD_RESET"});
        return;
    }
    try {
        m_context.mailer.send(email, "Reset your password",
                              "Follow this link to reset the password of your account " + email + ":\n\n" + link
                                  + "\n\nIf you did not ask to reset your password, you can ignore this e-mail.\n");
    } catch (const std::exception& error) {
        // The cause goes to the debug log alone; the client gets a fixed text with status 500, so
        // details of the mail server stay out of the reply.
        debugLog(std::string("Password reset e-mail not sent: ") + error.what());
        throw ApiError::auth("INTERNAL_ERROR : The reset e-mail could not be sent.", 500);
    }
}

json AuthEndpoints::resetPassword(const json& request)
{
    const std::string code = textField(request, "oobCode");
    if (code.empty()) {
        throw ApiError::auth("MISSING_OOB_CODE");
    }
    // One action serves two steps. Without newPassword it looks the code up and returns the
    // address it belongs to; with newPassword it takes the code and changes the password. A
    // newPassword that is present but not a string reads as empty text and still goes through the
    // strength check.
    const bool changesPassword = request.contains("newPassword");
    const std::string newPassword = textField(request, "newPassword");
    if (changesPassword) {
        // Must come before takeOneTimeCode: a password that is too weak is then refused while the
        // code is untouched, and the user can try again with the same link.
        checkPasswordStrength(newPassword);
    }
    const auto oneTimeCode = changesPassword ? m_context.accounts.takeOneTimeCode(code)
                                             : m_context.accounts.findOneTimeCode(code);
    // A code issued for another purpose gets the same answer as an unknown one.
    if (!oneTimeCode || oneTimeCode->requestType != "PASSWORD_RESET") {
        throw ApiError::auth("INVALID_OOB_CODE");
    }
    if (oneTimeCode->expired) {
        throw ApiError::auth("EXPIRED_OOB_CODE");
    }
    const auto account = m_context.accounts.byUid(oneTimeCode->uid);
    if (!account) {
        throw ApiError::auth("USER_NOT_FOUND");
    }
    if (changesPassword) {
        m_context.accounts.changePassword(account->uid, PasswordHasher::hash(newPassword));
        // The refusal in signInWithPassword promises that a reset restores access at once; this
        // call is what tells the sign-in limit about the new password.
        m_context.signIns.passwordChanged(account->email.value_or(""));
    }
    return {{"kind", "identitytoolkit#ResetPasswordResponse"},
            {"email", account->email.value_or("")},
            {"requestType", "PASSWORD_RESET"}};
}

json AuthEndpoints::signInWithIdp(const json& request)
{
    // The credential is a form-encoded text inside the JSON field, for example
    // "id_token=abc&providerId=apple.com&nonce=xyz", so it is parsed a second time. Fields that
    // are absent read as empty text.
    const auto credential = HttpExchange::parseForm(textField(request, "postBody"));
    const auto field = [&credential](const char* name) {
        const auto found = credential.find(name);
        return found == credential.end() ? std::string() : found->second;
    };
    if (field("providerId") != "apple.com") {
        throw ApiError::auth("INVALID_PROVIDER_ID : Provider Id is not supported.");
    }
    const std::string idToken = field("id_token");
    if (idToken.empty()) {
        throw ApiError::auth("INVALID_IDP_RESPONSE : The supplied auth credential is malformed or has expired.");
    }
    // Raises unless the token passes the verifier's checks; a missing nonce arrives there as empty
    // text and is refused. Accounts are found by the subject and not by the address, which the
    // token may leave out.
    const auto identity = m_context.apple.verify(idToken, field("nonce"));
    auto account = m_context.accounts.byAppleSubject(identity.subject);
    bool isNewUser = false;
    if (!account) {
        // Checked only for a subject without an account. The reply is a normal 200 that carries no
        // tokens, and needConfirmation tells the client that it is not signed in yet.
        if (identity.email && m_context.accounts.byEmail(*identity.email)) {
            // The address belongs to another account: the hosted service asks
            // the client to sign in with that account first and link.
            return {{"kind", "identitytoolkit#VerifyAssertionResponse"},
                    {"providerId", "apple.com"},
                    {"federatedId", identity.subject},
                    {"email", *identity.email},
                    {"needConfirmation", true},
                    {"verifiedProvider", json::array({"password"})}};
        }
        account = m_context.accounts.createWithApple(identity.subject, identity.email);
        // The lookup above and the creation are separate steps, so creation can still fail and its
        // result has to be tested before session uses the account.
        if (!account) {
            throw ApiError::auth("EMAIL_EXISTS");
        }
        isNewUser = true;
    }
    json response = session(*account, "identitytoolkit#VerifyAssertionResponse");
    response["providerId"] = "apple.com";
    response["federatedId"] = identity.subject;
    response["emailVerified"] = account->emailVerified;
    response["oauthIdToken"] = idToken;
    response["rawUserInfo"] = "{}";
    // Written only when true; a returning user's reply leaves the field out, whereas
    // signInWithCustomToken writes it in both cases.
    if (isNewUser) {
        response["isNewUser"] = true;
    }
    return response;
}

// Custom tokens come from the owner of the data folder (OwnerKey): the
// program that started the backend, or one that proved it may use it.
json AuthEndpoints::signInWithCustomToken(const json& request)
{
    const std::string token = textField(request, "token");
    if (token.empty()) {
        throw ApiError::auth("MISSING_CUSTOM_TOKEN");
    }
    const auto uid = m_context.ownerKey->uidOfCustomToken(token, TimeText::nowSeconds());
    if (!uid) {
        throw ApiError::auth("INVALID_CUSTOM_TOKEN : The custom token format is incorrect. Please check the "
                             "documentation.");
    }
    bool created = false;
    // The first sign-in with a uid creates its account, and later ones find it again; created is
    // set by the call and tells the client which of the two happened.
    const Account account = m_context.accounts.findOrCreateWithUid(*uid, created);
    json response = session(account, "identitytoolkit#VerifyCustomTokenResponse");
    response["isNewUser"] = created;
    return response;
}

// Turns the request's ID token into the account as it is stored now. A good signature is not
// enough: the account must still exist, and the token must not be older than the account's
// validSinceSeconds. Callers get a copy, so later changes to the account do not show in it.
Account AuthEndpoints::accountOfIdToken(const json& request)
{
    const std::string idToken = textField(request, "idToken");
    if (idToken.empty()) {
        throw ApiError::auth("MISSING_ID_TOKEN");
    }
    const auto verification = m_context.signer.verify(idToken);
    if (verification.outcome == TokenSigner::Outcome::Invalid) {
        throw ApiError::auth("INVALID_ID_TOKEN");
    }
    if (verification.outcome == TokenSigner::Outcome::Expired) {
        throw ApiError::auth("TOKEN_EXPIRED");
    }
    const auto account = m_context.accounts.byUid(verification.claims.uid);
    if (!account) {
        throw ApiError::auth("USER_NOT_FOUND");
    }
    // With validSinceSeconds 1000, a token issued at 999 is refused and one issued at 1000 is
    // accepted, the same boundary as in AuthContext::fromHeader. The client sees the error of an
    // expired token.
    if (verification.claims.issuedAt < account->validSinceSeconds) {
        throw ApiError::auth("TOKEN_EXPIRED");
    }
    return *account;
}

json AuthEndpoints::lookup(const json& request)
{
    const Account account = accountOfIdToken(request);
    // The units differ by field: validSince is in seconds, while lastLoginAt and createdAt are in
    // milliseconds, and these three are sent as text. For lastRefreshAt the milliseconds are
    // multiplied to microseconds, so 5000 becomes 5000000.
    json user = {
        {"localId", account.uid},
        {"emailVerified", account.emailVerified},
        {"providerUserInfo", providerInfo(account)},
        {"validSince", std::to_string(account.validSinceSeconds)},
        {"lastLoginAt", std::to_string(account.lastLoginAtMillis)},
        {"createdAt", std::to_string(account.createdAtMillis)},
        {"lastRefreshAt", TimeText::rfc3339(account.lastLoginAtMillis * 1000)},
    };
    // Optional details are left out when the account has none, unlike in session, which sends
    // empty text.
    if (account.email) {
        user["email"] = *account.email;
    }
    if (account.displayName) {
        user["displayName"] = *account.displayName;
    }
    if (account.passwordUpdatedAtMillis) {
        user["passwordUpdatedAt"] = *account.passwordUpdatedAtMillis;
    }
    return {{"kind", "identitytoolkit#GetAccountInfoResponse"}, {"users", json::array({user})}};
}

// Everything stored under users/<uid> goes with the account, whichever
// client asks: nobody could reach it afterwards.
json AuthEndpoints::deleteAccount(const json& request)
{
    // The uid to delete comes from the verified token and not from a field of the request, so a
    // client can delete just the account it is signed in to.
    const Account account = accountOfIdToken(request);
    AccountDeletion deletion(m_context.database, m_context.accounts, m_context.files);
    // With this option off the stored data stays and just the account goes. The reply is the same
    // in both cases, so the difference shows in the debug log and not to the client.
    if (!m_context.options.accountDeletionTakesData) {
        deletion.removeAccountOnly(account.uid);
        debugLog("Deleted account " + account.uid + " alone");
        return {{"kind", "identitytoolkit#DeleteAccountResponse"}};
    }
    const auto removed = deletion.remove(account.uid);
    debugLog("Deleted account " + account.uid + " with " + std::to_string(removed.documents) + " documents and "
             + std::to_string(removed.files) + " files");
    return {{"kind", "identitytoolkit#DeleteAccountResponse"}};
}

}  // namespace inkvane
