/*
 * Asks for the standard folder of a kind and checks on disk that it is a directory, since
 * writableLocation may name one that was never created.
 */
#include "platform/StartFolder.h"

#include <QDir>
#include <QFileInfo>

namespace inkvane {

QString StartFolder::of(QStandardPaths::StandardLocation kind)
{
    const QString folder = QStandardPaths::writableLocation(kind);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}

QString StartFolder::fileIn(QStandardPaths::StandardLocation kind, const QString& fileName)
{
    return QDir(of(kind)).filePath(fileName);
}

}  // namespace inkvane
