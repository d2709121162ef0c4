/*
 * Opens a dialog that deletes itself on closing, so no pointer is kept; a null presenter falls
 * back to the active window.
 */
#include "platform/DialogAlertPresenter.h"

#include "platform/AlertDialog.h"

#include <QApplication>
#include <QWidget>

namespace inkvane {

void DialogAlertPresenter::present(QWidget* presenter, AlertRequest request)
{
    QWidget* host = presenter ? presenter->window() : QApplication::activeWindow();
    auto* dialog = new AlertDialog(std::move(request), host);
    dialog->open();
}

}  // namespace inkvane
