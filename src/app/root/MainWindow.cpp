/*
 * Hosts the navigation stack and turns menu items into commands for it. buildMenus files each
 * command's action in a map; whenever the stack reports a change, the actions are enabled or
 * greyed by asking it what it can perform. Returning to the first screen starts a delayed rating
 * offer. Closing first pops the stack down to that screen, may wait for signature writes, and
 * stores the window's geometry once the close goes ahead.
 */
#include "app/root/MainWindow.h"

#include "app/kit/AppSettings.h"
#include "app/kit/BundleVersions.h"
#include "app/kit/ImageAssets.h"
#include "app/kit/NavigationBar.h"
#include "app/kit/NavigationViewController.h"
#include "app/shell/RateQueryViewController.h"
#include "app/shell/RatingOffer.h"
#include "cloud/FirebaseManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

namespace inkvane {

namespace {

const QString geometryKey = QStringLiteral("MainWindow/geometry");

// Every menu command with its keys, then the keys of the list and the
// editor, which have no menu item.
QString keyboardShortcutsText(QMenuBar* menus)
{
    QStringList lines;
    // Relies on every entry of the menu bar being a menu, as buildMenus makes them. A plain action
    // there would have no menu() to read.
    for (QAction* menu : menus->actions()) {
        for (QAction* item : menu->menu()->actions()) {
            // Separators and items without keys are left out. The mnemonic mark is removed from a
            // copy of the text, so "&Quit" is listed as "Ctrl+Q: Quit" while the menu keeps its
            // underlined letter.
            if (!item->isSeparator() && !item->shortcut().isEmpty())
                lines << item->shortcut().toString(QKeySequence::NativeText) + QStringLiteral(": ")
                             + item->text().remove(QLatin1Char('&'));
        }
    }
    lines << NavigationBar::backKeys().toString(QKeySequence::NativeText) + MainWindow::tr(": Back to the list")
          << MainWindow::tr("Up, Down: Move between signatures")
          << MainWindow::tr("Enter: Open the selected signature")
          << MainWindow::tr("Delete: Delete the selected signature (asks first)")
          << MainWindow::tr("Ctrl+D: Duplicate the selected signature")
          << MainWindow::tr("Ctrl+T: Make it a template (where offered)")
          << MainWindow::tr("Menu, Shift+F10: The selected row's actions")
          << MainWindow::tr("Ctrl+S: Save the signature being edited")
          << MainWindow::tr("Escape: Close the open picker or sheet");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

MainWindow::MainWindow(ViewController* rootScreen, QWidget* parent)
    : QMainWindow(parent)
    , navigation_(new NavigationViewController(rootScreen, this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Inkvane"));
    setWindowIcon(ImageAssets::icon(QStringLiteral("app_icon")));
    setCentralWidget(navigation_);
    setMinimumSize(720, 480);
    buildMenus();
    // The stack decides which commands are available, so its signal refreshes all the actions
    // together.
    connect(navigation_, &ViewController::commandsChanged, this, &MainWindow::updateCommands);
    connect(navigation_, &NavigationViewController::topViewControllerChanged, this, &MainWindow::offerRatingWhenBackHome);
    connect(navigation_, &ViewController::navigationItemChanged, this, [this] {
        const QString title = navigation_->navigationTitle();
        // A screen titled Account gives "Account — Inkvane"; a screen without a title leaves the
        // plain name.
        setWindowTitle(title.isEmpty() ? QStringLiteral("Inkvane") : title + QStringLiteral(" — Inkvane"));
    });
    // The menus must exist by now, as this walks the map that buildMenus fills. It sets the first
    // enabled states without waiting for a signal.
    updateCommands();
    restoreWindowState();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    addCommand(file, MenuCommand::NewSignature, tr("&New Signature"), QStringLiteral("actionNewSignature"),
               QKeySequence::New);
    addCommand(file, MenuCommand::ImportJson, tr("&Import JSON…"), QStringLiteral("actionImportJson"),
               QKeySequence::Open);
    addCommand(file, MenuCommand::ExportJson, tr("&Export JSON…"), QStringLiteral("actionExportJson"),
               QKeySequence(Qt::CTRL | Qt::Key_E));
    file->addSeparator();
    addCommand(file, MenuCommand::InstallInThunderbird, tr("Install in &Thunderbird…"),
               QStringLiteral("actionInstallInThunderbird"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    addCommand(file, MenuCommand::InstallInEvolution, tr("Install in E&volution…"),
               QStringLiteral("actionInstallInEvolution"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    file->addSeparator();
    // Closing this window ends the application; closing every window would
    // stop at a sheet that cannot be closed, and quit nothing.
    QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setObjectName(QStringLiteral("actionQuit"));
    // Some platforms give QKeySequence::Quit no keys at all.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // On macOS the role moves the item into the application menu; the About item below has a role
    // for the same reason.
    quit->setMenuRole(QAction::QuitRole);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    addCommand(edit, MenuCommand::CopyHtml, tr("Copy &HTML"), QStringLiteral("actionCopyHtml"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    addCommand(edit, MenuCommand::CopyHtmlForMail, tr("Copy HTML for &Mail"), QStringLiteral("actionCopyHtmlForMail"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    addCommand(edit, MenuCommand::CopyFormatted, tr("Copy &Formatted"), QStringLiteral("actionCopyFormatted"),
               QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    addCommand(edit, MenuCommand::CopyHtmlWithEmbeddedImages, tr("Copy HTML with &Embedded Images"),
               QStringLiteral("actionCopyHtmlWithEmbeddedImages"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H));
    addCommand(edit, MenuCommand::CopyFormattedWithEmbeddedImages, tr("Copy Formatted with Em&bedded Images"),
               QStringLiteral("actionCopyFormattedWithEmbeddedImages"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));

    QMenu* account = menuBar()->addMenu(tr("&Account"));
    addCommand(account, MenuCommand::AccountInformation, tr("Account &Information…"),
               QStringLiteral("actionAccountInformation"), QKeySequence(Qt::CTRL | Qt::Key_I));

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    addCommand(help, MenuCommand::HelpSheet, tr("Using Your &Signature…"), QStringLiteral("actionHelpSheet"),
               QKeySequence::HelpContents);
    addCommand(help, MenuCommand::Tips, tr("&Tips"), QStringLiteral("actionTips"),
               QKeySequence(Qt::CTRL | Qt::Key_Slash));
    // The text is gathered each time the item is chosen, so it follows the menus as they are then.
    QAction* shortcuts = help->addAction(tr("&Keyboard Shortcuts…"), this, [this] {
        topmostScreen(navigation_)->presentOkAlert(tr("Keyboard Shortcuts"), keyboardShortcutsText(menuBar()));
    });
    shortcuts->setObjectName(QStringLiteral("actionKeyboardShortcuts"));
    shortcuts->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Slash));
    QAction* rate = help->addAction(tr("&Rate Inkvane…"), this, &MainWindow::showRating);
    rate->setObjectName(QStringLiteral("actionRate"));
    rate->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    help->addSeparator();
    QAction* about = help->addAction(tr("&About Inkvane"), this, &MainWindow::showAbout);
    about->setObjectName(QStringLiteral("actionAbout"));
    about->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    about->setMenuRole(QAction::AboutRole);
}

QAction* MainWindow::addCommand(QMenu* menu, MenuCommand command, const QString& text, const QString& objectName,
                                const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    // The stack is asked again at the moment of triggering, in case the enabled state is out of
    // date. A command it can no longer perform is dropped silently.
    connect(action, &QAction::triggered, this, [this, command] {
        if (navigation_->canPerform(command))
            navigation_->perform(command);
    });
    // The map holds one action per command. Adding the same command twice would leave the first
    // action out of updateCommands and commandAction.
    commandActions_.insert(command, action);
    return action;
}

void MainWindow::updateCommands()
{
    for (auto it = commandActions_.cbegin(); it != commandActions_.cend(); ++it)
        it.value()->setEnabled(navigation_->canPerform(it.key()));
}

void MainWindow::showAbout()
{
    const QString version = BundleVersions::releaseVersionNumber().value_or(QStringLiteral("?"));
    const QString build = BundleVersions::buildVersionNumber().value_or(QStringLiteral("?"));
    navigation_->presentOkAlert(tr("Inkvane"), tr("Version %1 (build %2)\nDesign HTML e-mail signatures.").arg(version, build));
}


void MainWindow::showRating()
{
    topmostScreen(navigation_)->present(new RateQueryViewController, true);
}

// Back on the list after the editor is a calm moment to ask, now and then.
void MainWindow::offerRatingWhenBackHome()
{
    // The signal also comes when a screen is opened; a stack of one means that only the list is
    // left.
    if (navigation_->viewControllers().size() != 1)
        return;
    QTimer::singleShot(ratingOfferDelay, this, [this] {
        // Checked again after the delay, because the user may have opened another screen in those
        // 600 ms.
        if (navigation_->viewControllers().size() == 1)
            RatingOffer::offerIfDue(navigation_->topViewController());
    });
}

void MainWindow::restoreWindowState()
{
    const QByteArray geometry = AppSettings::qsettings().value(geometryKey).toByteArray();
    // Nothing is stored on the first run, and restoreGeometry returns false for data it cannot
    // use. Both cases go on to the default size.
    if (!geometry.isEmpty() && restoreGeometry(geometry))
        return;
    // Set before the screen is looked up, so the window has a sensible size even without a primary
    // screen.
    resize(initialSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Shrinks the default to fit: 1200 x 800 on an available 1024 x 768 becomes 1024 x 768.
        resize(initialSize.boundedTo(available.size()));
        // Centres the window in the area left free by panels. With 1920 x 1080 available from the
        // origin, the centres (959, 539) and (599, 399) put its corner at (360, 140).
        move(available.center() - rect().center());
    }
}

void MainWindow::saveWindowState() const
{
    AppSettings::qsettings().setValue(geometryKey, saveGeometry());
    // Writes the geometry out at once, as the application is about to end.
    AppSettings::qsettings().sync();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window can be shown many times, for instance by LaunchRequestRunner, but the navigation
    // stack hears of its first appearance once.
    if (appeared_)
        return;
    appeared_ = true;
    navigation_->notifyWillAppear();
    // The second notice waits for the event loop, so it arrives after this show event has been
    // handled.
    QTimer::singleShot(0, navigation_, [this] { navigation_->notifyDidAppear(); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open. Its geometry is not stored yet; that happens when
    // a later close goes through.
    if (holdCloseForPendingSaves()) {
        event->ignore();
        return;
    }
    saveWindowState();
    QMainWindow::closeEvent(event);
}

// Closing leaves the screens above the list as Back does, so an open editor
// saves to the account; the window then stays until those saves have been
// answered, or for ten seconds at the most.
bool MainWindow::holdCloseForPendingSaves()
{
    // The close made by the callback below comes through here again, and the flag lets it pass. It
    // is not reset, so another close request during the wait ends the wait too.
    if (closingAfterSaves_) {
        return false;
    }
    // Popping has to come before the check for pending writes, because leaving the editor is what
    // starts its save. The root screen stays.
    while (navigation_->viewControllers().size() > 1) {
        navigation_->popViewController(false);
    }
    FirebaseManager& store = FirebaseManager::shared();
    if (!store.hasPendingSignatureWrites()) {
        return false;
    }
    closingAfterSaves_ = true;
    // Blocks further input, so nothing can be edited after the save has been sent.
    setEnabled(false);
    statusBar()->showMessage(tr("Saving your signature…"));
    // The store is shared and may keep the callback longer than this window lives, so the callback
    // holds a guarded pointer that turns null on destruction.
    QPointer<MainWindow> window(this);
    const auto closeWindow = [window] {
        if (window) {
            window->close();
        }
    };
    store.whenSignatureWritesSettle(closeWindow);
    // Whichever comes first, the settled writes or this timer, closes the window. The timer has
    // the window as context and is dropped with it.
    QTimer::singleShot(std::chrono::seconds(10), this, closeWindow);
    return true;
}

}  // namespace inkvane
