#pragma once

#include "platform/UrlOpener.h"

#include <QList>

namespace inkvane {

// Remembers the addresses instead of opening them.
class RecordingUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override
    {
        openedUrls_ << url;
        return opens_;
    }
    const QList<QUrl>& openedUrls() const { return openedUrls_; }
    // What openUrl answers (true unless set).
    void setOpens(bool opens) { opens_ = opens; }

private:
    QList<QUrl> openedUrls_;
    bool opens_ = true;
};

}  // namespace inkvane
