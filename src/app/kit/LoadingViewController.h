#pragma once

#include <QObject>
#include "app/kit/LoadingOverlayView.h"

#include <QPointer>

#include <functional>

class QPropertyAnimation;
class QWidget;

namespace inkvane {


// The one loading overlay of the application, put up over a screen's
// window while a hosted call runs (cross-dissolving in and out).
//
// States: hidden -> presenting -> shown -> dismissing -> hidden. A show
// while a presentation was already started, or while the overlay is still
// on screen, runs its `then` at once instead of presenting again. A hide
// during presenting drops the show's `then`. Input to the covered window
// is blocked while the overlay is on screen. Main thread only.
class LoadingViewController : public QObject {
    Q_OBJECT
public:
    enum class State { Hidden, Presenting, Shown, Dismissing };

    static LoadingViewController& shared();

    // Run each time the overlay has appeared.
    std::function<void()> completePresenting;
    // Run once when the overlay has gone, then cleared.
    std::function<void()> completeDismissing;
    // Set when a presentation is started; cleared by a hide.
    bool presented = false;

    void show(QWidget* presenter, bool blurHidden, std::function<void()> then);
    void hide(std::function<void()> then);

    State state() const;
    // The overlay while it is on screen (presenting, shown or dismissing).
    LoadingOverlayView* view() const { return view_; }

    // Length of the cross-dissolve; 0 finishes each transition on the next
    // turn of the event loop (tests).
    static void setTransitionDuration(int milliseconds);

private:
    LoadingViewController() = default;
    void present(QWidget* presenter, bool blurHidden);
    void fadeTo(qreal opacity, std::function<void()> finished);
    void didAppear();
    void didDisappear();

    QPointer<LoadingOverlayView> view_;
    QPointer<QPropertyAnimation> fade_;
    bool appeared_ = false;
    bool dismissing_ = false;
};

void showLoadingOverlay(QWidget* presenter, bool blurHidden, std::function<void()> then);
void hideLoadingOverlay(std::function<void()> then);

}  // namespace inkvane
