#pragma once

#include "server/AccountStore.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace inkvane {

class HttpExchange;
struct ServerContext;

// Identity Toolkit v1: accounts:signUp, signInWithPassword, sendOobCode
// (PASSWORD_RESET), resetPassword, signInWithIdp (apple.com),
// signInWithCustomToken (with the owner key only), lookup and delete,
// answered with the service's own response and error bodies.
class AuthEndpoints {
public:
    explicit AuthEndpoints(ServerContext& context);

    // `action` is the text after "accounts:".
    void handle(HttpExchange& exchange, std::string_view action);

    // accounts:resetPassword: checks the code and, with "newPassword", sets
    // the password (also used by the reset page).
    nlohmann::json resetPassword(const nlohmann::json& request);

    static constexpr std::size_t minimumPasswordLength = 6;

private:
    nlohmann::json signUp(const nlohmann::json& request, const std::string& clientAddress);
    nlohmann::json signInWithPassword(const nlohmann::json& request, const std::string& clientAddress);
    nlohmann::json sendOobCode(const nlohmann::json& request, const std::string& apiKey,
                               const std::string& clientAddress);
    nlohmann::json signInWithIdp(const nlohmann::json& request);
    nlohmann::json signInWithCustomToken(const nlohmann::json& request);
    nlohmann::json lookup(const nlohmann::json& request);
    nlohmann::json deleteAccount(const nlohmann::json& request);

    // A signed-in response: tokens for the account, which is recorded as
    // signed in now.
    nlohmann::json session(const Account& account, const std::string& kind);
    Account accountOfIdToken(const nlohmann::json& request);
    void deliverResetLink(const Account& account, const std::string& code, const std::string& apiKey);

    ServerContext& m_context;
};

}  // namespace inkvane
