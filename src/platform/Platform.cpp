/*
 * Hands out the objects through which the application reaches the desktop. One function-local
 * table holds the installed pointers, and each getter looks there on every call before falling
 * back to a Qt default. A setter therefore takes effect from the next call on, while a reference
 * obtained earlier still names the previous object.
 */
#include "platform/Platform.h"

#include "platform/AccessiblePreview.h"
#include "platform/DesktopUrlOpener.h"
#include "platform/DialogAlertPresenter.h"
#include "platform/QtClipboard.h"
#include "platform/QtFileDialogs.h"
#include "platform/WebEnginePreview.h"

namespace inkvane {

namespace {

struct Installed {
    AlertPresenter* alerts = nullptr;
    FileDialogs* fileDialogs = nullptr;
    Clipboard* clipboard = nullptr;
    UrlOpener* urlOpener = nullptr;
    Platform::WebPreviewFactory webPreviewFactory;
};

Installed& installed()
{
    static Installed seams;
    return seams;
}

// Each pair of types has its own static default, built on the first call even when a seam is
// installed, and kept until the process ends.
template <typename Default, typename Seam>
Seam& installedOr(Seam* seam)
{
    static Default fallback;
    return seam ? *seam : fallback;
}

}  // namespace

AlertPresenter& Platform::alerts()
{
    return installedOr<DialogAlertPresenter>(installed().alerts);
}

FileDialogs& Platform::fileDialogs()
{
    return installedOr<QtFileDialogs>(installed().fileDialogs);
}

Clipboard& Platform::clipboard()
{
    return installedOr<QtClipboard>(installed().clipboard);
}

UrlOpener& Platform::urlOpener()
{
    return installedOr<DesktopUrlOpener>(installed().urlOpener);
}

WebPreview* Platform::createWebPreview(QWidget* parent)
{
    // Comes before the choice below, so it runs for previews from an installed factory as well.
    AccessiblePreview::installFactory();
    // An empty function counts as none installed, which is how passing nullptr restores the
    // default.
    if (installed().webPreviewFactory)
        return installed().webPreviewFactory(parent);
    return new WebEnginePreview(parent);
}

void Platform::setAlerts(AlertPresenter* presenter) { installed().alerts = presenter; }
void Platform::setFileDialogs(FileDialogs* dialogs) { installed().fileDialogs = dialogs; }
void Platform::setClipboard(Clipboard* clipboard) { installed().clipboard = clipboard; }
void Platform::setUrlOpener(UrlOpener* opener) { installed().urlOpener = opener; }
void Platform::setWebPreviewFactory(WebPreviewFactory factory) { installed().webPreviewFactory = std::move(factory); }

}  // namespace inkvane
