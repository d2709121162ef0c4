#include "WebEngineProcesses.h"

#include <QByteArray>
#include <QtGlobal>

namespace inkvane {

void WebEngineProcesses::shareOneRenderer()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--renderer-process-limit") || flags.contains("--single-process"))
        return;
    flags.append(flags.isEmpty() ? "" : " ").append("--renderer-process-limit=1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

}  // namespace inkvane
