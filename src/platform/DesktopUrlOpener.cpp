#include "platform/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace inkvane {

bool DesktopUrlOpener::openUrl(const QUrl& url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace inkvane
