#pragma once

#include <string_view>

namespace inkvane {

class HttpExchange;
struct ServerContext;

// POST /inkvane/v1/owner:prove with {"challenge": text}: the server's proof
// that it serves the data folder whose owner key the client holds
// (OwnerKey), so that a client never hands its credentials to another
// program listening on the port. With the proof comes what a client of the
// embedded backend needs besides the protocols: the address of the seeded
// placeholder logo. Served with ServerOptions::ownerAccess only.
class OwnerEndpoints {
public:
    explicit OwnerEndpoints(ServerContext& context);

    static constexpr std::string_view path = "/inkvane/v1/owner:prove";

    void handle(HttpExchange& exchange);

private:
    ServerContext& m_context;
};

}  // namespace inkvane
