#pragma once

#include <QString>

class QWidget;

namespace inkvane {

// Open and save file choices. An empty result means the user cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                    const QString& filter) = 0;
    virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                                    const QString& filter) = 0;
};

}  // namespace inkvane
