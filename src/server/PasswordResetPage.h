#pragma once

#include <string>

namespace inkvane {

class AuthEndpoints;
class HttpExchange;

// The page a reset link opens (/__/auth/action?mode=resetPassword&oobCode=):
// a form for the new password, which it sets through accounts:resetPassword.
class PasswordResetPage {
public:
    explicit PasswordResetPage(AuthEndpoints& auth);

    void handle(HttpExchange& exchange);

private:
    static std::string page(const std::string& title, const std::string& content);
    static std::string form(const std::string& code, const std::string& email, const std::string& problem);
    static std::string escaped(const std::string& text);

    AuthEndpoints& m_auth;
};

}  // namespace inkvane
