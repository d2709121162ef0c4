/*
 * Guards navigation with a one-shot flag: expectOwnLoad sets it, the next main-frame request uses
 * it up, and other requests are logged and refused. Each load by the application therefore needs
 * its own expectOwnLoad first.
 */
#include "platform/PreviewWebPage.h"

#include "core/DebugLog.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace inkvane {

PreviewWebPage::PreviewWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    lockDownSettings();
}

QWebEngineProfile* PreviewWebPage::sharedProfile()
{
    // Made on first use as a child of the application object, which must exist by then and deletes
    // the profile when it goes.
    static QWebEngineProfile* profile = new QWebEngineProfile(QCoreApplication::instance());
    return profile;
}

void PreviewWebPage::lockDownSettings()
{
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
}

bool PreviewWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // A subframe request leaves the flag set, so it cannot use up the permission meant for the
    // document itself.
    if (isMainFrame && expectingOwnLoad_) {
        expectingOwnLoad_ = false;
        return true;
    }
    debugLog("Preview navigation refused: " + url.toDisplayString(QUrl::RemoveQuery).left(200).toStdString() +
             " (type " + std::to_string(static_cast<int>(type)) + ")");
    return false;
}

QWebEnginePage* PreviewWebPage::createWindow(WebWindowType)
{
    // Given no page, the engine drops the request for a new window.
    return nullptr;
}

}  // namespace inkvane
