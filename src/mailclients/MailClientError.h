#pragma once

#include <stdexcept>

namespace inkvane {

// Something a mail client's configuration did not allow: no such profile or
// identity, a file that cannot be read or written, the client running where
// it must not. The message is meant for the user.
class MailClientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace inkvane
