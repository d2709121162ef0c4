/*
 * Works out which address a request is attributed to. The socket peer is the starting point, and
 * X-Forwarded-For is read only when that peer is in the trusted list. Addresses are compared as
 * exact text, so the peer and each header entry go through withoutIpv4Mapping() first.
 */
#include "server/ClientAddress.h"

#include <algorithm>

namespace inkvane {
namespace {

constexpr std::string_view mappedIpv4Prefix = "::ffff:";

// IPv4 peers of a dual-stack socket arrive as "::ffff:a.b.c.d".
std::string withoutIpv4Mapping(std::string address)
{
    // The dot test leaves hexadecimal IPv6 text behind the same prefix unchanged.
    if (address.starts_with(mappedIpv4Prefix) && address.find('.') != std::string::npos) {
        address.erase(0, mappedIpv4Prefix.size());
    }
    return address;
}

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Every address of every X-Forwarded-For header, in the order they were
// added (the client's first, the nearest proxy's last).
std::vector<std::string> forwardedChain(const HttpRequest& request)
{
    std::vector<std::string> chain;
    const auto headers = request.headers.equal_range("X-Forwarded-For");
    for (auto header = headers.first; header != headers.second; ++header) {
        std::string_view rest = header->second;
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            // Blank entries are dropped, so "A, ,B" yields A and B.
            if (auto address = trimmed(rest.substr(0, comma)); !address.empty()) {
                chain.push_back(withoutIpv4Mapping(std::move(address)));
            }
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    }
    return chain;
}

}  // namespace

std::string ClientAddress::of(const HttpRequest& request, const std::vector<std::string>& trustedProxies)
{
    const auto trusted = [&trustedProxies](const std::string& address) {
        return std::find(trustedProxies.begin(), trustedProxies.end(), address) != trustedProxies.end();
    };
    std::string address = withoutIpv4Mapping(request.remoteAddress);
    if (!trusted(address)) {
        return address;
    }
    const auto chain = forwardedChain(request);
    // Walks from the nearest hop outwards: with P trusted, the chain "A, B, P" gives B, and A is
    // never looked at. If every hop is trusted the leftmost one is returned, and with an empty
    // chain the peer itself.
    for (auto hop = chain.rbegin(); hop != chain.rend(); ++hop) {
        address = *hop;
        if (!trusted(address)) {
            break;
        }
    }
    return address;
}

// Expects an address as of() returns it, since a mapped IPv4 loopback address would not match
// here.
bool ClientAddress::isLoopback(const std::string& address)
{
    return address.starts_with("127.") || address == "::1";
}

}  // namespace inkvane
