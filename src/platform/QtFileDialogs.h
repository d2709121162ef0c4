/*
 * The FileDialogs that Platform serves unless another is installed; it keeps no state between
 * calls, so one object can serve different parent windows.
 */
#pragma once

#include "platform/FileDialogs.h"

namespace inkvane {

class QtFileDialogs : public FileDialogs {
public:
    QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                            const QString& filter) override;
    QString getSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                            const QString& filter) override;
};

}  // namespace inkvane
