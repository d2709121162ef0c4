#pragma once

#include <QUrl>

namespace inkvane {

// Opens an address with the desktop: web pages in the browser, mailto: in
// the mail program, file: folders in the file manager.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when nothing could open it.
    virtual bool openUrl(const QUrl& url) = 0;
};

}  // namespace inkvane
