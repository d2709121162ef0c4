#pragma once

#include "platform/UrlOpener.h"

namespace inkvane {

class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};

}  // namespace inkvane
