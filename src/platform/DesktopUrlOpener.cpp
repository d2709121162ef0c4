// GIO's headers name a structure member "signals", which Qt defines as a
// keyword, so they come first.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include "platform/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace inkvane {

bool DesktopUrlOpener::openUrl(const QUrl& url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

// The default application of "x-scheme-handler/<scheme>", as mimeapps.list
// and the installed desktop entries name it.
bool DesktopUrlOpener::hasHandler(const QString& scheme)
{
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.toUtf8().constData());
    if (!handler)
        return false;
    g_object_unref(handler);
    return true;
}

}  // namespace inkvane
