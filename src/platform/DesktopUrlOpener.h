#pragma once

#include "platform/UrlOpener.h"

namespace inkvane {

// QDesktopServices for opening; the desktop's own registry of default
// applications (through GIO) for asking whether a scheme has a handler.
class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
    bool hasHandler(const QString& scheme) override;
};

}  // namespace inkvane
