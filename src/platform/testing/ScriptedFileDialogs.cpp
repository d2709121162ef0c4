/*
 * Both dialogs log their request, then draw from one shared queue, so a test must queue names in
 * the order the dialogs will appear, whether open or save.
 */
#include "platform/testing/ScriptedFileDialogs.h"

namespace inkvane {

QString ScriptedFileDialogs::getOpenFileName(QWidget*, const QString& caption, const QString& directory,
                                             const QString& filter)
{
    requests_.push_back(Request{caption, directory, filter, false});
    return takeNextFileName();
}

QString ScriptedFileDialogs::getSaveFileName(QWidget*, const QString& caption, const QString& suggestedPath,
                                             const QString& filter)
{
    requests_.push_back(Request{caption, suggestedPath, filter, true});
    return takeNextFileName();
}

QString ScriptedFileDialogs::takeNextFileName()
{
    // A null string is the cancel; the request is already logged by then.
    if (nextFileNames_.empty())
        return {};
    QString name = nextFileNames_.front();
    nextFileNames_.pop_front();
    return name;
}

}  // namespace inkvane
