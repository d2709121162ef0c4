/*
 * Serves the password form of a reset link and handles its submission at the same address. Each
 * request with a supported mode first has its code checked by the auth endpoints, which also gives
 * the email to show. A GET then gets the form, while a POST goes on to set the password, showing
 * the form again with a message if that is refused. The page keeps no state between requests; the
 * code travels in a hidden field.
 */
#include "server/PasswordResetPage.h"

#include "server/ApiError.h"
#include "server/AuthEndpoints.h"
#include "server/HttpExchange.h"

namespace inkvane {
namespace {

const std::string minimumLength = std::to_string(AuthEndpoints::minimumPasswordLength);

}  // namespace

PasswordResetPage::PasswordResetPage(AuthEndpoints& auth)
    : m_auth(auth)
{
}

// Works character by character, so the ampersands it adds are not escaped again: "a<b&" becomes
// "a&lt;b&amp;". Both quote characters are covered because the result is also placed inside
// attribute values.
std::string PasswordResetPage::escaped(const std::string& text)
{
    std::string result;
    for (const char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        case '\'': result += "&#39;"; break;
        default: result += c;
        }
    }
    return result;
}

// The title is escaped here but the content is inserted as markup, so callers must escape the
// values they put into it.
std::string PasswordResetPage::page(const std::string& title, const std::string& content)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escaped(title)
        + "</title><style>body{font-family:sans-serif;max-width:28em;margin:4em auto;padding:0 1em}"
          "input{display:block;width:100%;margin:.5em 0 1em;padding:.4em}</style></head><body><h1>"
        + escaped(title) + "</h1>" + content + "</body></html>";
}

std::string PasswordResetPage::form(const std::string& code, const std::string& email, const std::string& problem)
{
    // The form names no action, so the browser posts to the address it was opened at, query
    // included, where handle reads the mode again.
    return page("Reset your password",
                "<p>for " + escaped(email) + "</p>" + (problem.empty() ? "" : "<p><strong>" + escaped(problem) + "</strong></p>")
                    + "<form method=\"post\"><input type=\"hidden\" name=\"oobCode\" value=\"" + escaped(code)
                    + "\"><label>New password<input type=\"password\" name=\"newPassword\" minlength=\"" + minimumLength
                    + "\" required autocomplete=\"new-password\"></label><button type=\"submit\">Save</button></form>");
}

void PasswordResetPage::handle(HttpExchange& exchange)
{
    const bool submitted = exchange.method() == "POST";
    const auto fields = submitted ? HttpExchange::parseForm(exchange.body()) : std::map<std::string, std::string>();
    const auto field = [&fields](const char* name) {
        const auto found = fields.find(name);
        return found == fields.end() ? std::string() : found->second;
    };
    const std::string code = submitted ? field("oobCode") : exchange.query("oobCode").value_or("");
    // A link without a mode counts as a password reset.
    if (exchange.query("mode").value_or("resetPassword") != "resetPassword") {
        exchange.replyHtml(400, page("Unsupported action", "<p>This link cannot be used here.</p>"));
        return;
    }
    std::string email;
    try {
        // Without a new password this call serves as the check of the code and the lookup of its
        // email. A submission passes through it too, so a stale code gets the expiry page and not
        // the form.
        email = m_auth.resetPassword({{"oobCode", code}})["email"];
    } catch (const ApiError&) {
        exchange.replyHtml(400, page("Try resetting your password again",
                                     "<p>Your request to reset your password has expired or the link has already "
                                     "been used.</p>"));
        return;
    }
    if (!submitted) {
        exchange.replyHtml(200, form(code, email, ""));
        return;
    }
    try {
        m_auth.resetPassword({{"oobCode", code}, {"newPassword", field("newPassword")}});
    } catch (const ApiError&) {
        // The code was accepted just above, so a refusal here is put down to the password. The
        // form carries the same code for another try.
        exchange.replyHtml(400, form(code, email, "Choose a password of at least " + minimumLength + " characters."));
        return;
    }
    exchange.replyHtml(200, page("Password changed", "<p>You can now sign in with your new password.</p>"));
}

}  // namespace inkvane
