#pragma once

#include <QStandardPaths>
#include <QString>

namespace inkvane {

// Where a file choice starts: the user's folder of a kind (documents,
// pictures) when it exists, the home folder otherwise. A file dialog given
// a folder that does not exist would take its last part for a file name.
class StartFolder {
public:
    static QString of(QStandardPaths::StandardLocation kind);
    // `fileName` inside the start folder, for a save dialog.
    static QString fileIn(QStandardPaths::StandardLocation kind, const QString& fileName);
};

}  // namespace inkvane
