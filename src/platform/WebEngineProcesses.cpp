/*
 * Sets up the web engine through its environment flags and Qt Quick's graphics API, both of which
 * must be settled before they are first used.
 */
#include "platform/WebEngineProcesses.h"

#include <QByteArray>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

namespace inkvane {

void WebEngineProcesses::shareOneRenderer()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--renderer-process-limit") || flags.contains("--single-process"))
        return;
    // Flags are separated by spaces: "--disable-gpu" becomes "--disable-gpu
    // --renderer-process-limit=1".
    flags.append(flags.isEmpty() ? "" : " ").append("--renderer-process-limit=1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

void WebEngineProcesses::composeInSoftwareWithoutGpu()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || !qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--disable-gpu"))
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

}  // namespace inkvane
