/*
 * Wraps one request and the response it fills, splitting the target into path and query and
 * finding the client's address once, at construction. Endpoints read those results, and the reply
 * methods write status and body into the caller's response; nothing is sent from here. The static
 * helpers hold the URL encoding rules: percentDecode serves parseFields, which in turn serves both
 * the constructor and parseForm. The exchange keeps references, so request and response must
 * outlive it.
 */
#include "server/HttpExchange.h"

#include "server/ClientAddress.h"

#include <algorithm>

namespace inkvane {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// m_rawPath points into request.target rather than copying it, so the target must not change while
// the exchange is in use. Without a "?" find gives npos and the view covers the whole target.
HttpExchange::HttpExchange(const HttpRequest& request, HttpResponse& response,
                           const std::vector<std::string>& trustedProxies)
    : m_request(request)
    , m_response(response)
    , m_rawPath(std::string_view(request.target).substr(0, request.target.find('?')))
    , m_clientAddress(ClientAddress::of(request, trustedProxies))
{
    if (const auto question = request.target.find('?'); question != std::string::npos) {
        m_query = parseFields(std::string_view(request.target).substr(question + 1));
    }
}

std::optional<std::string> HttpExchange::query(const std::string& name) const
{
    const auto found = m_query.find(name);
    if (found == m_query.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<std::string> HttpExchange::queryAll(const std::string& name) const
{
    std::vector<std::string> values;
    const auto [first, last] = m_query.equal_range(name);
    for (auto value = first; value != last; ++value) {
        values.push_back(value->second);
    }
    return values;
}

bool HttpExchange::fromLoopback() const { return ClientAddress::isLoopback(m_clientAddress); }

void HttpExchange::setHeader(const std::string& name, const std::string& value)
{
    m_response.setHeader(name, value);
}

void HttpExchange::replyJson(int status, const std::string& jsonText)
{
    replyBytes(status, jsonText, "application/json; charset=UTF-8");
}

void HttpExchange::replyJson(int status, const nlohmann::json& json)
{
    // The replace handler writes U+FFFD for invalid UTF-8 in a string; the default handler would
    // throw from here.
    replyJson(status, json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void HttpExchange::replyBytes(int status, const std::string& bytes, const std::string& contentType)
{
    m_response.status = status;
    m_response.setHeader("Content-Type", contentType);
    m_response.body = bytes;
}

void HttpExchange::replyHtml(int status, const std::string& html)
{
    m_response.setHeader("Content-Security-Policy",
                         "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'");
    replyBytes(status, html, "text/html; charset=UTF-8");
}

void HttpExchange::replyEmpty(int status)
{
    m_response.status = status;
    m_response.body.clear();
}

void HttpExchange::replyError(const ApiError& error, ApiError::Protocol protocol)
{
    replyJson(error.httpStatus(), error.body(protocol));
}

std::optional<std::string> HttpExchange::percentDecode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // Both digits must lie within the text: "%4" has size 2, and 0 + 2 >= 2 rejects it before
        // text[2] is read.
        if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0) {
            return std::nullopt;
        }
        // "%2F" gives 2 * 16 + 15 = 47, the slash.
        decoded.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
        i += 2;
    }
    return decoded;
}

std::multimap<std::string, std::string> HttpExchange::parseFields(std::string_view text)
{
    std::multimap<std::string, std::string> fields;
    while (!text.empty()) {
        const auto ampersand = text.find('&');
        std::string field(text.substr(0, ampersand));
        text = ampersand == std::string_view::npos ? std::string_view() : text.substr(ampersand + 1);
        // Plus signs turn into spaces before decoding, so that an encoded "%2B" still comes out as
        // a plus.
        std::replace(field.begin(), field.end(), '+', ' ');
        // The split comes before decoding and at the first "=", so "a=b%3Dc" gives the value
        // "b=c".
        const auto equals = field.find('=');
        const auto name = percentDecode(std::string_view(field).substr(0, equals));
        const auto value = equals == std::string::npos
            ? std::optional<std::string>("")
            : percentDecode(std::string_view(field).substr(equals + 1));
        if (name && value && !name->empty()) {
            fields.emplace(*name, *value);
        }
    }
    return fields;
}

std::map<std::string, std::string> HttpExchange::parseForm(std::string_view text)
{
    std::map<std::string, std::string> form;
    for (auto& [name, value] : parseFields(text)) {
        // emplace leaves an existing entry alone, and equal names come in the order sent, so the
        // first value wins.
        form.emplace(name, std::move(value));
    }
    return form;
}

std::string HttpExchange::percentEncode(std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    // Bytes are taken unsigned: a negative char would be undefined for isalnum and a bad index
    // after the shift. A slash, 0x2F, becomes "%2F" from digits[2] and digits[15].
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded.push_back(static_cast<char>(c));
        } else {
            encoded.push_back('%');
            encoded.push_back(digits[c >> 4]);
            encoded.push_back(digits[c & 0x0f]);
        }
    }
    return encoded;
}

}  // namespace inkvane
