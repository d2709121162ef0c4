// GoogleTest main for the editor's widget tests: a QApplication on the
// offscreen platform (unless a display is asked for), the shipped
// resources of the source tree, and the editor's screens registered.
#include "EditorScreens.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("INKVANE_DATA_DIR", INKVANE_SOURCE_DIR);
    // No one's own settings.json may change what the tests expect.
    const QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("inkvane-editor-tests"));
    inkvane::EditorScreens::registerAll();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
