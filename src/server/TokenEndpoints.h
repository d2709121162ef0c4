#pragma once

namespace inkvane {

class HttpExchange;
struct ServerContext;

// Secure Token v1: POST /v1/token with grant_type=refresh_token exchanges a
// refresh token for a fresh ID token.
class TokenEndpoints {
public:
    explicit TokenEndpoints(ServerContext& context);

    void handle(HttpExchange& exchange);

private:
    ServerContext& m_context;
};

}  // namespace inkvane
