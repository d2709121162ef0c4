#pragma once

#include "app/kit/MenuCommand.h"

#include <QMainWindow>
#include <QMap>

#include <chrono>

class QAction;
class QMenu;

namespace inkvane {

class NavigationViewController;
class ViewController;

// The one main window: the navigation stack fills it, and the menus act on
// the screen on top (items it does not handle are greyed out). Its size
// and place are remembered between runs.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ViewController* rootScreen, QWidget* parent = nullptr);
    ~MainWindow() override;

    NavigationViewController* navigation() const { return navigation_; }
    QAction* commandAction(MenuCommand command) const { return commandActions_.value(command); }

    static constexpr QSize initialSize{1200, 800};
    // How long after the list is back on top the rating may offer itself.
    static constexpr std::chrono::milliseconds ratingOfferDelay{600};

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    QAction* addCommand(QMenu* menu, MenuCommand command, const QString& text, const QString& objectName,
                        const QKeySequence& shortcut);
    void updateCommands();
    void restoreWindowState();
    void saveWindowState() const;
    void showAbout();
    void showRating();
    void offerRatingWhenBackHome();
    bool holdCloseForPendingSaves();

    NavigationViewController* navigation_;
    QMap<MenuCommand, QAction*> commandActions_;
    bool appeared_ = false;
    bool closingAfterSaves_ = false;
};

}  // namespace inkvane
