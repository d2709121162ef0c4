#pragma once

#include <QString>
#include <QUrl>

namespace inkvane {

// Opens an address with the desktop: web pages in the browser, mailto: in
// the mail program, file: folders in the file manager.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when nothing could open it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Whether the desktop names a program for addresses of `scheme`
    // ("mailto"): opening one then reaches that program.
    virtual bool hasHandler(const QString& scheme) = 0;
};

}  // namespace inkvane
