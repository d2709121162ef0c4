#pragma once

#include "server/ServerOptions.h"

#include <string>

namespace inkvane {

// Sends plain-text mail through the configured SMTP server (libcurl).
class Mailer {
public:
    explicit Mailer(SmtpOptions options);

    bool isConfigured() const { return !m_options.host.empty(); }
    // Raises std::runtime_error when the message cannot be delivered.
    void send(const std::string& recipient, const std::string& subject, const std::string& text) const;

private:
    std::string message(const std::string& recipient, const std::string& subject, const std::string& text) const;

    SmtpOptions m_options;
};

}  // namespace inkvane
