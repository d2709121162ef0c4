#pragma once

#include "server/ApiError.h"
#include "server/HttpRequest.h"
#include "server/HttpResponse.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkvane {

// One request and its response, with the small conveniences the endpoints
// share: the raw (still percent-encoded) path, query parameters, the
// client's address (see ClientAddress) and typed replies.
class HttpExchange {
public:
    HttpExchange(const HttpRequest& request, HttpResponse& response,
                 const std::vector<std::string>& trustedProxies = {});

    const std::string& method() const { return m_request.method; }
    const std::string& body() const { return m_request.body; }
    // The request target before "?", not percent-decoded.
    std::string_view rawPath() const { return m_rawPath; }
    std::string header(const std::string& name) const { return m_request.header(name); }
    std::optional<std::string> query(const std::string& name) const;
    std::vector<std::string> queryAll(const std::string& name) const;
    bool fromLoopback() const;
    const std::string& clientAddress() const { return m_clientAddress; }

    void setHeader(const std::string& name, const std::string& value);
    void replyJson(int status, const std::string& jsonText);
    void replyJson(int status, const nlohmann::json& json);
    void replyBytes(int status, const std::string& bytes, const std::string& contentType);
    void replyHtml(int status, const std::string& html);
    void replyEmpty(int status);
    void replyError(const ApiError& error, ApiError::Protocol protocol);

    // %XX sequences decoded; none when a sequence is malformed.
    static std::optional<std::string> percentDecode(std::string_view text);
    // The fields of an application/x-www-form-urlencoded text (a query
    // too), in their order; malformed escapes leave a field out.
    static std::multimap<std::string, std::string> parseFields(std::string_view text);
    // The same with one value per name, the first.
    static std::map<std::string, std::string> parseForm(std::string_view text);
    // Everything but unreserved characters encoded, "/" included.
    static std::string percentEncode(std::string_view text);

private:
    const HttpRequest& m_request;
    HttpResponse& m_response;
    std::string_view m_rawPath;
    std::multimap<std::string, std::string> m_query;
    std::string m_clientAddress;
};

}  // namespace inkvane
