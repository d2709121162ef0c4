#pragma once

#include "platform/MailDraft.h"

#include <QUrl>

namespace inkvane {

// The desktop's mail composer: a draft becomes a mailto: address handed to
// the mail program the desktop names for it (through the URL seam). The
// program takes over from there; nothing reports whether it was sent.
class MailComposer {
public:
    // A mail program is registered for mailto: addresses.
    static bool canSendMail();
    // False when the address could not be handed over.
    static bool compose(const MailDraft& draft);
    // RFC 6068: recipients, then subject and body (lines ending in CR LF),
    // every other character percent-encoded.
    static QUrl mailtoUrl(const MailDraft& draft);
};

}  // namespace inkvane
