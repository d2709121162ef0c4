/*
 * Checks which folder file dialogs start in: Documents when it exists, otherwise the home folder.
 * ScopedHome redirects the environment to an empty temporary directory, so the result does not
 * depend on the machine.
 */
#include "platform/StartFolder.h"
#include "tests/support/TemporaryDirectory.h"

#include <QDir>

#include <gtest/gtest.h>

#include <filesystem>

using namespace inkvane;

namespace {

// Points the home folder at a fresh directory for the test's length.
class ScopedHome {
public:
    ScopedHome()
        : previousHome_(qgetenv("HOME"))
        , previousConfig_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QByteArray::fromStdString(home_.path().string()));
        // The desktop's own folder settings are read from the configuration folder, so it has to
        // move along with the home folder; otherwise a user's setting for Documents could apply.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home_ / ".config").string()));
    }
    ~ScopedHome()
    {
        qputenv("HOME", previousHome_);
        qputenv("XDG_CONFIG_HOME", previousConfig_);
    }
    std::filesystem::path path() const { return home_.path(); }

private:
    QByteArray previousHome_;
    QByteArray previousConfig_;
    inkvane::testing::TemporaryDirectory home_;
};

// Both sides of a comparison are cleaned, so that a doubled or trailing slash makes no difference.
QString text(const std::filesystem::path& path) { return QDir::cleanPath(QString::fromStdString(path.string())); }

}  // namespace

TEST(StartFolderTest, DocumentsWhenTheFolderExistsAndTheHomeFolderOtherwise)
{
    ScopedHome home;
    EXPECT_EQ(QDir::cleanPath(StartFolder::of(QStandardPaths::DocumentsLocation)), text(home.path()))
        << "no Documents folder: never a folder that does not exist";
    EXPECT_EQ(QDir::cleanPath(StartFolder::fileIn(QStandardPaths::DocumentsLocation, "a.json")),
              text(home.path() / "a.json"));

    // The same calls now give another answer, so the folder has to be looked up on each call and
    // not remembered.
    std::filesystem::create_directories(home.path() / "Documents");
    EXPECT_EQ(QDir::cleanPath(StartFolder::of(QStandardPaths::DocumentsLocation)), text(home.path() / "Documents"));
    EXPECT_EQ(QDir::cleanPath(StartFolder::fileIn(QStandardPaths::DocumentsLocation, "a.json")),
              text(home.path() / "Documents" / "a.json"));
}
