#pragma once

#include "app/kit/MenuCommand.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;

namespace inkvane {

class NavigationViewController;

// A screen. It is loaded (viewDidLoad) just before it first appears, so an
// opener can set its fields after making it; it is told when it will and
// did appear and disappear; it offers a title and bar buttons to the
// navigation stack, menu commands to the main window, and presents other
// screens as window-modal sheets.
class ViewController : public QWidget {
    Q_OBJECT
public:
    enum class ModalPresentationStyle { Automatic, FullScreen, OverCurrentContext, OverFullScreen };

    explicit ViewController(QWidget* parent = nullptr);
    ~ViewController() override;

    // A full-screen sheet cannot be closed by Escape or the window's close
    // button, only by the screen itself. A screen over the current context
    // appears in the presenter's `presentationContext` when it offers one; a
    // screen over the full screen covers its presenter's window without a
    // sheet of its own.
    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::Automatic;

    QString navigationTitle() const { return navigationTitle_; }
    void setNavigationTitle(const QString& title);
    const QList<QAction*>& leadingBarActions() const { return leadingBarActions_; }
    const QList<QAction*>& trailingBarActions() const { return trailingBarActions_; }
    void setLeadingBarActions(const QList<QAction*>& actions);
    void setTrailingBarActions(const QList<QAction*>& actions);

    void loadViewIfNeeded();
    bool isViewLoaded() const { return viewLoaded_; }

    // The stack this screen is in, if any.
    NavigationViewController* navigationController() const;
    // For containers: the child screen now showing.
    virtual ViewController* visibleChildScreen() const { return nullptr; }

    // Shows `screen` in a window-modal sheet, or beside this screen's content
    // when it is presented over the current context and this screen offers
    // a place for that. A screen shown beside the content gives way to the
    // next one presented.
    void present(ViewController* screen, bool animated = true, std::function<void()> completion = {});
    // Closes the screen this one presents, or else this screen if it was
    // presented. The completion runs once it is gone; then the screen
    // beneath, uncovered, is told it will and did appear.
    void dismiss(bool animated = true, std::function<void()> completion = {});
    // Closes every screen presented over the first one, this screen included.
    void dismissToRoot(bool animated = true);
    ViewController* presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const { return presenting_; }

    // An alert with an optional closing button `cancelTitle` first, then
    // `actionTitle`, whose choice calls `action` with true.
    void presentAlert(const QString& title, const QString& message, const std::optional<QString>& cancelTitle,
                      const QString& actionTitle, std::function<void(bool)> action = {});
    // The common alert: a title, a message and one "OK" that runs `then`.
    void presentOkAlert(const QString& title, const QString& message = QString(), std::function<void()> then = {});

    // Where screens presented over this screen's context appear, beside
    // its own content; none (the default) makes them sheets too.
    virtual QWidget* presentationContext() const { return nullptr; }

    virtual bool canPerform(MenuCommand command) const;
    virtual void perform(MenuCommand command);

    // Ends editing anywhere in the screen.
    void dismissKeyboard();

    // Called by the containers; screens override the virtual hooks below.
    void notifyWillAppear();
    void notifyDidAppear();
    void notifyWillDisappear();
    void notifyDidDisappear();

public slots:
    // Back and close buttons: leave the stack, or close the sheet.
    void actionBack();

signals:
    void navigationItemChanged();
    void commandsChanged();

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}

    void mousePressEvent(QMouseEvent* event) override;

private:
    // Puts `screen` into its sheet or panel, or over the window, and shows it.
    void showPresented(ViewController* screen);
    void showOverWindow(ViewController* screen);
    bool isPresentedInContext() const;
    void closeSheetChain(std::function<void()> completion, bool uncoverPresenter = true);

    QString navigationTitle_;
    QList<QAction*> leadingBarActions_;
    QList<QAction*> trailingBarActions_;
    bool viewLoaded_ = false;
    QPointer<ViewController> presented_;
    QPointer<ViewController> presenting_;
    // The sheet or panel this screen is shown in while presented.
    QPointer<QWidget> host_;
};

// The screen really on top, following containers and presented screens.
ViewController* topmostScreen(ViewController* screen);

}  // namespace inkvane
