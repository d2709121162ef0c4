/*
 * Keeps screens in a QStackedWidget whose last widget is the top one, so the stack widget itself
 * is the only list of screens. Push and pop send the "will" notices at once, change the stack, and
 * leave the "did" notices to the next turn of the event loop. Both end in showTop, which makes the
 * new top current and moves the signal connections over to it. The bar is refilled from there and
 * again whenever the top screen reports a change.
 */
#include "app/kit/NavigationViewController.h"

#include "app/kit/NavigationBar.h"

#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace inkvane {

NavigationViewController::NavigationViewController(ViewController* root, QWidget* parent)
    : ViewController(parent)
    , bar_(new NavigationBar(this))
    , stack_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("navigationViewController"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(stack_, 1);
    connect(bar_, &NavigationBar::backRequested, this, [this] { popViewController(true); });
    // The root must be in the stack before showTop, which uses the top screen without a null
    // check.
    stack_->addWidget(root);
    showTop();
}

QList<ViewController*> NavigationViewController::viewControllers() const
{
    QList<ViewController*> screens;
    // The cast holds because only ViewControllers are ever added to the stack.
    for (int i = 0; i < stack_->count(); ++i)
        screens << static_cast<ViewController*>(stack_->widget(i));
    return screens;
}

ViewController* NavigationViewController::topViewController() const
{
    return stack_->count() ? static_cast<ViewController*>(stack_->widget(stack_->count() - 1)) : nullptr;
}

void NavigationViewController::pushViewController(ViewController* screen, bool)
{
    ViewController* leaving = topViewController();
    leaving->notifyWillDisappear();
    screen->notifyWillAppear();
    stack_->addWidget(screen);
    showTop();
    QPointer<ViewController> left(leaving);
    QPointer<ViewController> arrived(screen);
    // The pointers are guarded because either screen may be deleted before the timer fires.
    QTimer::singleShot(0, this, [left, arrived] {
        if (left)
            left->notifyDidDisappear();
        if (arrived)
            arrived->notifyDidAppear();
    });
}

void NavigationViewController::popViewController(bool)
{
    if (stack_->count() < 2)
        return;
    ViewController* leaving = topViewController();
    leaving->notifyWillDisappear();
    // removeWidget does not delete the screen, which stays a child of the stack widget until the
    // deleteLater below. From here on topViewController gives the screen beneath.
    stack_->removeWidget(leaving);
    leaving->hide();
    ViewController* arriving = topViewController();
    arriving->notifyWillAppear();
    showTop();
    QPointer<ViewController> left(leaving);
    QPointer<ViewController> arrived(arriving);
    QTimer::singleShot(0, this, [left, arrived] {
        if (left) {
            left->notifyDidDisappear();
            left->deleteLater();
        }
        if (arrived)
            arrived->notifyDidAppear();
    });
}

void NavigationViewController::showTop()
{
    ViewController* top = topViewController();
    top->loadViewIfNeeded();
    stack_->setCurrentWidget(top);
    // Without this a covered screen would go on refreshing the bar, and one that came back to the
    // top would be connected twice. On the first call the connections are empty and nothing
    // happens.
    disconnect(topItemConnection_);
    disconnect(topCommandsConnection_);
    topItemConnection_ = connect(top, &ViewController::navigationItemChanged, this, &NavigationViewController::updateBar);
    topCommandsConnection_ = connect(top, &ViewController::commandsChanged, this, &ViewController::commandsChanged);
    updateBar();
    emit topViewControllerChanged(top);
    emit commandsChanged();
}

void NavigationViewController::updateBar()
{
    const QList<ViewController*> screens = viewControllers();
    ViewController* top = screens.last();
    QString backTitle;
    if (screens.size() > 1) {
        backTitle = screens.at(screens.size() - 2)->navigationTitle();
        // The back button carries the title of the screen beneath if it has 1 to 18 characters; an
        // empty one would hide the button, so "Back" stands in, as it does for longer ones.
        if (backTitle.isEmpty() || backTitle.size() > 18)
            backTitle = tr("Back");
    }
    bar_->setItems(backTitle, top->navigationTitle(), top->leadingBarActions(), top->trailingBarActions());
    // Whatever shows this controller by its own title, such as a ModalSheet, then follows the top
    // screen.
    setNavigationTitle(top->navigationTitle());
}

bool NavigationViewController::canPerform(MenuCommand command) const
{
    return topViewController()->canPerform(command);
}

void NavigationViewController::perform(MenuCommand command)
{
    topViewController()->perform(command);
}

// When the whole stack appears or disappears, only the top screen is told, as the covered ones
// were told when they were covered.
void NavigationViewController::viewWillAppear() { topViewController()->notifyWillAppear(); }
void NavigationViewController::viewDidAppear() { topViewController()->notifyDidAppear(); }
void NavigationViewController::viewWillDisappear() { topViewController()->notifyWillDisappear(); }
void NavigationViewController::viewDidDisappear() { topViewController()->notifyDidDisappear(); }

}  // namespace inkvane
