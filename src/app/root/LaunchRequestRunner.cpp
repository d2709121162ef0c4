/*
 * Queues requests until the list signals its first load, then performs them in order of arrival;
 * later ones run at once. The window comes to the front on submission, even when the request has
 * to wait.
 */
#include "app/root/LaunchRequestRunner.h"

#include "app/list/SignatureTableViewController.h"
#include "app/root/MainWindow.h"

#include <QAction>

namespace inkvane {

LaunchRequestRunner::LaunchRequestRunner(MainWindow& window, SignatureTableViewController& list)
    : window_(window)
    , list_(list)
{
    connect(&list_, &SignatureTableViewController::signaturesLoaded, this, [this] {
        listLoaded_ = true;
        // The queue is emptied before the loop, so a repeated signal does not run a request twice.
        for (const LaunchRequest& request : std::exchange(waiting_, {}))
            perform(request);
    });
}

void LaunchRequestRunner::submit(const LaunchRequest& request)
{
    bringWindowToFront();
    if (listLoaded_)
        perform(request);
    else
        waiting_.push_back(request);
}

void LaunchRequestRunner::perform(const LaunchRequest& request)
{
    for (const QUrl& file : request.files)
        list_.documentsPicked({file});
    if (request.newSignature)
        giveCommand(MenuCommand::NewSignature);
    if (request.chooseImport)
        giveCommand(MenuCommand::ImportJson);
}

void LaunchRequestRunner::bringWindowToFront()
{
    // Clears only the minimized flag, so a maximized window stays maximized.
    window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    window_.show();
    window_.raise();
    window_.activateWindow();
}

// Only when the screen on top offers the command, as its menu item would.
void LaunchRequestRunner::giveCommand(MenuCommand command)
{
    if (QAction* action = window_.commandAction(command); action && action->isEnabled())
        action->trigger();
}

}  // namespace inkvane
