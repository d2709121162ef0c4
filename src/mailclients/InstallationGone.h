#pragma once

#include "mailclients/MailClientError.h"

namespace inkvane {

// The place an installation names is no longer there: its configuration
// folder has gone, or its identity is no longer in it. Nothing is left
// there to update or to take out.
class InstallationGone : public MailClientError {
public:
    using MailClientError::MailClientError;
};

}  // namespace inkvane
