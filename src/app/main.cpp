#include "app/root/AppDelegate.h"
#include "core/DebugLog.h"
#include "platform/WebEngineProcesses.h"

#include <QApplication>

#include <cstring>

int main(int argc, char* argv[])
{
    inkvane::WebEngineProcesses::shareOneRenderer();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Inkvane"));
    QApplication::setApplicationName(QStringLiteral("Inkvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Inkvane"));
    QApplication::setDesktopFileName(QStringLiteral("inkvane"));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verbose") == 0)
            inkvane::DebugLog::setEnabled(true);
    }

    inkvane::AppDelegate delegate;
    delegate.applicationDidFinishLaunching({});
    return app.exec();
}
