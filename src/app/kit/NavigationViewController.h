#pragma once

#include "app/kit/ViewController.h"

class QStackedWidget;

namespace inkvane {

class NavigationBar;

// The navigation stack: the screens one above the other under a bar with
// the top screen's title and buttons and a back button. The screen
// leaving the top is told it will disappear before it goes, so it can
// save; a popped screen is deleted once it has gone.
class NavigationViewController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationViewController(ViewController* root, QWidget* parent = nullptr);

    void pushViewController(ViewController* screen, bool animated = true);
    // Does nothing at the root.
    void popViewController(bool animated = true);
    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    ViewController* visibleChildScreen() const override { return topViewController(); }
    NavigationBar* navigationBar() const { return bar_; }

    bool canPerform(MenuCommand command) const override;
    void perform(MenuCommand command) override;

signals:
    void topViewControllerChanged(ViewController* top);

protected:
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;

private:
    void showTop();
    void updateBar();

    NavigationBar* bar_;
    QStackedWidget* stack_;
    QMetaObject::Connection topItemConnection_;
    QMetaObject::Connection topCommandsConnection_;
};

}  // namespace inkvane
