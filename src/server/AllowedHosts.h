#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace inkvane {

// The Host headers a loopback server answers: its loopback address or name
// with its port, and the host of its public address. A web page that got a
// name of its own resolved to 127.0.0.1 (DNS rebinding) still sends that
// name, and is refused.
class AllowedHosts {
public:
    AllowedHosts(std::uint16_t port, std::string_view publicUrl);

    bool allows(std::string_view hostHeader) const;

private:
    void allowPublicUrl(std::string_view publicUrl);

    std::vector<std::string> m_hosts;
};

}  // namespace inkvane
