#pragma once

#include "platform/UrlOpener.h"

#include <QList>
#include <QSet>

namespace inkvane {

// Remembers the addresses instead of opening them.
class RecordingUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override
    {
        openedUrls_ << url;
        return opens_;
    }
    bool hasHandler(const QString& scheme) override { return !schemesWithoutHandler_.contains(scheme); }

    const QList<QUrl>& openedUrls() const { return openedUrls_; }
    // What openUrl answers (true unless set).
    void setOpens(bool opens) { opens_ = opens; }
    // Every scheme has a handler unless removed here.
    void setHandler(const QString& scheme, bool present)
    {
        if (present)
            schemesWithoutHandler_.remove(scheme);
        else
            schemesWithoutHandler_.insert(scheme);
    }

private:
    QList<QUrl> openedUrls_;
    bool opens_ = true;
    QSet<QString> schemesWithoutHandler_;
};

}  // namespace inkvane
