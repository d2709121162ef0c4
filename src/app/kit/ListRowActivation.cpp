/*
 * Sends clicks and the keys Space, Return and Enter to one handler, using a signal for the first
 * and an event filter for the others. install() keeps no pointer: the object is a child of the
 * list and is deleted with it.
 */
#include "app/kit/ListRowActivation.h"

#include <QKeyEvent>
#include <QListWidget>

namespace inkvane {

ListRowActivation::ListRowActivation(QListWidget* list, Handler handler)
    : QObject(list)
    , list_(list)
    , handler_(std::move(handler))
{
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* row) { handler_(row); });
    list->installEventFilter(this);
}

void ListRowActivation::install(QListWidget* list, Handler handler)
{
    new ListRowActivation(list, std::move(handler));
}

bool ListRowActivation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != list_ || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    QListWidgetItem* current = list_->currentItem();
    if (!current || (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter))
        return false;
    // The handler may rebuild the list and delete `current`, so it is not touched afterwards.
    handler_(current);
    return true;
}

}  // namespace inkvane
