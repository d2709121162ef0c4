/*
 * Gives a screen its loading and appearing calls and lets it present another over itself.
 * present() links the two screens both ways, showPresented() picks a sheet, a panel or the bare
 * window to hold the new one, and closeSheetChain() undoes both. The links change at once, whereas
 * completions and the did-appear and did-disappear calls of presenting and closing wait for the
 * event loop. dismiss(), dismissToRoot() and actionBack() share that closing path, unless a
 * navigation stack pops instead.
 */
#include "app/kit/ViewController.h"

#include "app/kit/ContextPanel.h"
#include "app/kit/CustomAlertController.h"
#include "app/kit/ModalSheet.h"
#include "app/kit/NavigationViewController.h"
#include "app/kit/WindowCover.h"
#include "core/DebugLog.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

namespace inkvane {

ViewController::ViewController(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

ViewController::~ViewController() = default;

void ViewController::setNavigationTitle(const QString& title)
{
    navigationTitle_ = title;
    emit navigationItemChanged();
}

void ViewController::setLeadingBarActions(const QList<QAction*>& actions)
{
    leadingBarActions_ = actions;
    emit navigationItemChanged();
}

void ViewController::setTrailingBarActions(const QList<QAction*>& actions)
{
    trailingBarActions_ = actions;
    emit navigationItemChanged();
}

void ViewController::loadViewIfNeeded()
{
    if (viewLoaded_)
        return;
    // Set before the hook runs, so a nested call from viewDidLoad() returns early instead of
    // loading twice.
    viewLoaded_ = true;
    viewDidLoad();
}

NavigationViewController* ViewController::navigationController() const
{
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* navigation = qobject_cast<NavigationViewController*>(ancestor))
            return navigation;
    }
    return nullptr;
}

void ViewController::notifyWillAppear()
{
    loadViewIfNeeded();
    viewWillAppear();
}

void ViewController::notifyDidAppear() { viewDidAppear(); }
void ViewController::notifyWillDisappear() { viewWillDisappear(); }
void ViewController::notifyDidDisappear() { viewDidDisappear(); }

void ViewController::present(ViewController* screen, bool, std::function<void()> completion)
{
    // A panel beside the content gives way to the new screen: closing it clears presented_ at
    // once, so the check below passes.
    if (presented_ && presented_->isPresentedInContext())
        presented_->closeSheetChain({});
    // A screen that covers this one is not replaced. The newcomer is deleted and its completion
    // never runs, so callers must not keep using the pointer.
    if (presented_) {
        debugLog("A screen that is already presenting another cannot present a second one");
        screen->deleteLater();
        return;
    }
    presented_ = screen;
    screen->presenting_ = this;
    screen->notifyWillAppear();
    showPresented(screen);
    QPointer<ViewController> shown(screen);
    QTimer::singleShot(0, screen, [shown, completion = std::move(completion)] {
        if (!shown)
            return;
        shown->notifyDidAppear();
        if (completion)
            completion();
    });
}

void ViewController::showPresented(ViewController* screen)
{
    if (screen->modalPresentationStyle == ModalPresentationStyle::OverFullScreen) {
        showOverWindow(screen);
        return;
    }
    // Without a context to lie in, OverCurrentContext falls through to the sheet below.
    QWidget* context =
        screen->modalPresentationStyle == ModalPresentationStyle::OverCurrentContext ? presentationContext() : nullptr;
    if (context) {
        auto* panel = new ContextPanel(screen, context);
        screen->host_ = panel;
        panel->open();
        return;
    }
    auto* sheet = new ModalSheet(screen, window());
    screen->host_ = sheet;
    sheet->open();
}

// A screen presented over the full screen lies in its presenter's window
// itself, covering it, instead of in a sheet.
void ViewController::showOverWindow(ViewController* screen)
{
    // Changing the parent hides a widget, hence the show() below. host_ is not set on this path,
    // which closeSheetChain() takes to mean that the screen itself must be hidden and deleted.
    screen->setParent(window());
    WindowCover::install(screen);
    screen->show();
    screen->raise();
    screen->setFocus();
}

bool ViewController::isPresentedInContext() const
{
    return qobject_cast<ContextPanel*>(host_.data()) != nullptr;
}

void ViewController::dismiss(bool, std::function<void()> completion)
{
    // With A presenting B, this call closes B whether made on A or on B, provided B presents
    // nothing. A screen with neither link closes nothing, yet its completion still runs.
    ViewController* target = presented_ ? presented_.data() : (presenting_ ? this : nullptr);
    if (!target) {
        if (completion)
            QTimer::singleShot(0, std::move(completion));
        return;
    }
    target->closeSheetChain(std::move(completion));
}

void ViewController::dismissToRoot(bool animated)
{
    ViewController* root = this;
    while (root->presentingViewController())
        root = root->presentingViewController();
    root->dismiss(animated);
}

// Closes this presented screen and whatever it presents in turn, topmost
// first. Once it has gone, the completion runs and the presenter, uncovered
// again, is told it appears (unless it is closing too, or this screen lay
// beside its content rather than over it).
void ViewController::closeSheetChain(std::function<void()> completion, bool uncoverPresenter)
{
    // For A under B under C, closing B first closes C with false, so B is not told it appears just
    // before it goes too.
    if (presented_)
        presented_->closeSheetChain({}, false);
    notifyWillDisappear();
    QPointer<ViewController> uncovered = uncoverPresenter && !isPresentedInContext() ? presenting_ : nullptr;
    if (presenting_)
        presenting_->presented_ = nullptr;
    presenting_ = nullptr;
    QWidget* host = host_;
    if (host)
        host->hide();
    else
        hide();
    // The timer is bound to this screen: if it is destroyed first, neither the completion nor the
    // presenter's calls happen.
    QTimer::singleShot(0, this, [this, host, uncovered, completion = std::move(completion)] {
        notifyDidDisappear();
        if (host)
            host->deleteLater();
        else
            deleteLater();
        if (completion)
            completion();
        // The completion may have made the presenter present another screen; it is then still
        // covered and must not be told it appears.
        if (uncovered && !uncovered->presentedViewController()) {
            uncovered->notifyWillAppear();
            uncovered->notifyDidAppear();
        }
    });
}

void ViewController::actionBack()
{
    NavigationViewController* navigation = navigationController();
    // Only the top screen of a stack with something beneath it is popped; any other is dismissed.
    if (navigation && navigation->viewControllers().size() > 1 && navigation->topViewController() == this) {
        navigation->popViewController(true);
        return;
    }
    dismiss(true);
}

void ViewController::presentAlert(const QString& title, const QString& message,
                                  const std::optional<QString>& cancelTitle, const QString& actionTitle,
                                  std::function<void(bool)> action)
{
    CustomAlertController alert(title, message);
    if (cancelTitle)
        alert.addAction(AlertButton::closing(*cancelTitle));
    // Only this button is given the action, called with true; the cancel button gets no callback.
    alert.addAction(AlertButton::withAction(actionTitle, [action = std::move(action)] {
        if (action)
            action(true);
    }));
    alert.present(this);
}

void ViewController::presentOkAlert(const QString& title, const QString& message, std::function<void()> then)
{
    CustomAlertController alert(title, message);
    alert.addAction(AlertButton::withAction(QStringLiteral("OK"), std::move(then)));
    alert.present(this);
}

bool ViewController::canPerform(MenuCommand) const
{
    return false;
}

void ViewController::perform(MenuCommand) {}

void ViewController::dismissKeyboard()
{
    QWidget* focused = QApplication::focusWidget();
    // Focus may lie in another screen, which is left alone. Clearing it makes a line edit finish
    // editing.
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

void ViewController::mousePressEvent(QMouseEvent* event)
{
    dismissKeyboard();
    QWidget::mousePressEvent(event);
}

ViewController* topmostScreen(ViewController* screen)
{
    if (!screen)
        return nullptr;
    // Children come before presented screens: if the visible child A presents B, the search goes
    // on from B.
    if (ViewController* visible = screen->visibleChildScreen())
        return topmostScreen(visible);
    if (ViewController* presented = screen->presentedViewController())
        return topmostScreen(presented);
    return screen;
}

}  // namespace inkvane
