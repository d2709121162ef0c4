// GoogleTest main for the end-to-end test: the real application's start-up
// conditions (shared GL contexts for WebEngine, the application's names) on
// the display the test runs on, with the resources of the source tree and
// every user folder in a temporary place.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("INKVANE_DATA_DIR", INKVANE_SOURCE_DIR);
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Inkvane"));
    QApplication::setApplicationName(QStringLiteral("Inkvane"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
