/*
 * Passes file choices on to QFileDialog's static functions, which return only once the user has
 * decided. Cancelling gives an empty string, and a save choice yields just a path without writing
 * the file.
 */
#include "platform/QtFileDialogs.h"

#include <QFileDialog>

namespace inkvane {

QString QtFileDialogs::getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                       const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString QtFileDialogs::getSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                                       const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggestedPath, filter);
}

}  // namespace inkvane
