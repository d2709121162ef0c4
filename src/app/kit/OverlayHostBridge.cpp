/*
 * Passes the overlay calls of the cloud side on to the application's loading overlay.
 */
#include "app/kit/OverlayHostBridge.h"

#include "app/kit/LoadingViewController.h"

#include <QApplication>
#include <QWidget>

namespace inkvane {

void OverlayHostBridge::show(QObject* presenter, std::function<void()> then)
{
    QWidget* widget = qobject_cast<QWidget*>(presenter);
    // Also reached when the presenter is null or not a widget.
    if (!widget)
        widget = QApplication::activeWindow();
    showLoadingOverlay(widget, true, std::move(then));
}

void OverlayHostBridge::hide(std::function<void()> then)
{
    hideLoadingOverlay(std::move(then));
}

}  // namespace inkvane
