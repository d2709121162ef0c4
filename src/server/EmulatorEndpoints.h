#pragma once

#include <string_view>

namespace inkvane {

class HttpExchange;
struct ServerContext;

// The local stand-in's own endpoint: GET
// /emulator/v1/projects/{project}/oobCodes lists the reset codes that went to
// the log instead of a mail server. Answered to loopback clients only.
class EmulatorEndpoints {
public:
    explicit EmulatorEndpoints(ServerContext& context);

    // `rest` is the path after "/emulator/v1/projects/".
    void handle(HttpExchange& exchange, std::string_view rest);

private:
    ServerContext& m_context;
};

}  // namespace inkvane
