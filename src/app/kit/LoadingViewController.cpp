/*
 * Runs one application-wide loading overlay through hidden, presenting, shown and dismissing.
 * show() builds the view and fades it in, hide() fades it out, and didAppear() and didDisappear()
 * run the stored callbacks when a fade ends. The state is derived from `view_`, `dismissing_` and
 * `appeared_`, so these must change together.
 */
#include "app/kit/LoadingViewController.h"

#include "app/kit/LoadingOverlayView.h"
#include "app/kit/WindowCover.h"
#include "platform/FocusReturn.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

namespace inkvane {

namespace {
int transitionDuration = 200;
}

LoadingViewController& LoadingViewController::shared()
{
    // Never deleted, so no destructor runs at exit, when the Qt application object may already be
    // gone.
    static LoadingViewController* overlay = new LoadingViewController;
    return *overlay;
}

void LoadingViewController::setTransitionDuration(int milliseconds)
{
    transitionDuration = milliseconds;
}

LoadingViewController::State LoadingViewController::state() const
{
    if (!view_)
        return State::Hidden;
    if (dismissing_)
        return State::Dismissing;
    return appeared_ ? State::Shown : State::Presenting;
}

void LoadingViewController::show(QWidget* presenter, bool blurHidden, std::function<void()> then)
{
    // Without a presenter, or while a view still exists, even one fading out, nothing is built and
    // `then` runs at once.
    if (!presented && !view_ && presenter) {
        completePresenting = std::move(then);
        present(presenter, blurHidden);
        presented = true;
        return;
    }
    presented = false;
    if (then)
        then();
}

namespace {

// Where the keyboard was before the overlay took it (there is one overlay
// at a time): it goes back there once the overlay has gone.
FocusReturn& focusBeforeOverlay()
{
    static FocusReturn focus;
    return focus;
}

}  // namespace

void LoadingViewController::present(QWidget* presenter, bool blurHidden)
{
    // The focus is recorded before the overlay takes it below; later, the overlay itself would be
    // recorded.
    focusBeforeOverlay() = FocusReturn::fromWindow(presenter->window());
    view_ = new LoadingOverlayView(presenter->window());
    WindowCover::install(view_);
    view_->blurEffectView()->setVisible(!blurHidden);
    auto* opacity = new QGraphicsOpacityEffect(view_);
    opacity->setOpacity(0.0);
    view_->setGraphicsEffect(opacity);
    view_->show();
    view_->setFocus();
    appeared_ = false;
    dismissing_ = false;
    fadeTo(1.0, [this] { didAppear(); });
}

void LoadingViewController::hide(std::function<void()> then)
{
    // A second hide() during the fade replaces the waiting callback without restarting the fade,
    // so only the latest one runs. Dropping `completePresenting` keeps an overlay hidden early
    // from reporting that it appeared.
    completeDismissing = std::move(then);
    completePresenting = nullptr;
    presented = false;
    if (!view_) {
        std::function<void()> completion = std::move(completeDismissing);
        completeDismissing = nullptr;
        if (completion)
            completion();
        return;
    }
    if (!dismissing_) {
        dismissing_ = true;
        fadeTo(0.0, [this] { didDisappear(); });
    }
}

void LoadingViewController::fadeTo(qreal opacity, std::function<void()> finished)
{
    if (fade_)
        fade_->stop();
    auto* effect = static_cast<QGraphicsOpacityEffect*>(view_->graphicsEffect());
    if (transitionDuration <= 0) {
        effect->setOpacity(opacity);
        // Even without an animation the end is reported through the event loop, after the caller
        // has returned. With `view_` as context, the call is dropped if the view is destroyed
        // first.
        QTimer::singleShot(0, view_, std::move(finished));
        return;
    }
    fade_ = new QPropertyAnimation(effect, "opacity", view_);
    fade_->setDuration(transitionDuration);
    // No start value is set, so the fade begins at the present opacity: hiding at 0.6 goes from
    // 0.6 to 0.
    fade_->setEndValue(opacity);
    connect(fade_, &QPropertyAnimation::finished, view_, std::move(finished));
    fade_->start(QAbstractAnimation::DeleteWhenStopped);
}

void LoadingViewController::didAppear()
{
    // The timer of a zero-length fade is not cancelled by hide(), so an appearance reported after
    // dismissal began is ignored here.
    if (dismissing_)
        return;
    appeared_ = true;
    if (completePresenting)
        completePresenting();
}

void LoadingViewController::didDisappear()
{
    if (view_) {
        view_->hide();
        // This can run inside a signal of an animation owned by the view, so deletion waits for
        // the event loop.
        view_->deleteLater();
        focusBeforeOverlay().restore();
    }
    view_ = nullptr;
    dismissing_ = false;
    appeared_ = false;
    // The callback is moved out and the member cleared before the call, so it can start another
    // show() or hide() without disturbing the new callbacks.
    std::function<void()> completion = std::move(completeDismissing);
    completeDismissing = nullptr;
    if (completion)
        completion();
}

void showLoadingOverlay(QWidget* presenter, bool blurHidden, std::function<void()> then)
{
    LoadingViewController::shared().show(presenter, blurHidden, std::move(then));
}

void hideLoadingOverlay(std::function<void()> then)
{
    LoadingViewController::shared().hide(std::move(then));
}

}  // namespace inkvane
