#pragma once

#include "server/HttpRequest.h"

#include <string>
#include <vector>

namespace inkvane {

// The address of the client a request comes from: the socket peer, or,
// when the peer is one of the trusted reverse proxies, the address that
// proxy put into X-Forwarded-For (the rightmost one no trusted proxy
// added). Without trusted proxies the header is ignored, since any client
// can send it.
class ClientAddress {
public:
    static std::string of(const HttpRequest& request, const std::vector<std::string>& trustedProxies);
    static bool isLoopback(const std::string& address);
};

}  // namespace inkvane
