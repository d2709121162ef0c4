/*
 * Builds a list of lower-case host texts once, in the constructor, and answers each Host header by
 * looking for an equal entry. Apart from letter case the header is compared as sent, so each
 * accepted spelling, with or without a port, needs an entry of its own.
 */
#include "server/AllowedHosts.h"

#include "core/AsciiText.h"

#include <algorithm>

namespace inkvane {
namespace {

std::string_view defaultPortOf(std::string_view scheme)
{
    return scheme == "https" ? "443" : "80";
}

}  // namespace

AllowedHosts::AllowedHosts(std::uint16_t port, std::string_view publicUrl)
{
    const std::string withPort = ":" + std::to_string(port);
    for (const char* loopback : {"127.0.0.1", "localhost", "[::1]"}) {
        m_hosts.push_back(loopback + withPort);
    }
    allowPublicUrl(publicUrl);
}

// "scheme://host[:port]/...": the host with its port, and bare when the
// port is the scheme's own (clients leave it out then).
void AllowedHosts::allowPublicUrl(std::string_view publicUrl)
{
    const auto schemeEnd = publicUrl.find("://");
    if (schemeEnd == std::string_view::npos) {
        return;
    }
    const std::string scheme = AsciiText::lowercase(std::string(publicUrl.substr(0, schemeEnd)));
    std::string_view authority = publicUrl.substr(schemeEnd + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // Text before an '@' is user information and not part of the host, so such a URL adds no
    // entry.
    if (authority.empty() || authority.find('@') != std::string_view::npos) {
        return;
    }
    const std::string host = AsciiText::lowercase(std::string(authority));
    const auto colon = host.rfind(':');
    // A colon inside brackets belongs to an IPv6 address: "[::1]" has a ']' after its last colon
    // and so no port, while "[::1]:8080" splits into "[::1]" and "8080".
    const bool hasPort = colon != std::string::npos && host.find(']', colon) == std::string::npos;
    const std::string bare = hasPort ? host.substr(0, colon) : host;
    const std::string port = hasPort ? host.substr(colon + 1) : std::string(defaultPortOf(scheme));
    m_hosts.push_back(bare + ":" + port);
    if (port == defaultPortOf(scheme)) {
        m_hosts.push_back(bare);
    }
}

bool AllowedHosts::allows(std::string_view hostHeader) const
{
    const std::string host = AsciiText::lowercase(std::string(hostHeader));
    return std::find(m_hosts.begin(), m_hosts.end(), host) != m_hosts.end();
}

}  // namespace inkvane
