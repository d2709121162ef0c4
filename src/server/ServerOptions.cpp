/*
 * Builds the server's addresses from its options, with the listening port supplied by the caller.
 */
#include "server/ServerOptions.h"

namespace inkvane {

std::string ServerOptions::baseUrlAt(std::uint16_t port) const
{
    // A colon marks an IPv6 host, which needs brackets: ::1 becomes [::1].
    const bool ipv6 = host.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string ServerOptions::publicUrlAt(std::uint16_t port) const
{
    std::string url = publicUrl.empty() ? baseUrlAt(port) : publicUrl;
    while (url.ends_with('/')) {
        url.pop_back();
    }
    return url;
}

}  // namespace inkvane
