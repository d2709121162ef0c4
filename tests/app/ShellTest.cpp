/*
 * Exercises the application's shell through real widgets: the loading overlay, the navigation
 * stack, modal sheets, the main window's menus and the settings applied at launch. The navigation,
 * sheet and menu tests use a screen that appends its life-cycle calls to a string list owned by
 * the test, so an order of events can be compared as one list. Input is sent with QTest, and
 * results that need the event loop are awaited with waitUntil before they are compared. The
 * overlay controller, the palette, LC_ALL and the phone region are shared by the whole process, so
 * a test that changes one has to leave it fit for the next.
 */
#include "app/kit/ActivityIndicator.h"
#include "app/kit/LoadingOverlayView.h"
#include "app/kit/LoadingViewController.h"
#include "app/kit/ModalSheet.h"
#include "app/kit/NavigationBar.h"
#include "app/kit/NavigationViewController.h"
#include "app/root/AppDelegate.h"
#include "app/root/MainWindow.h"
#include "core/PhoneRegion.h"
#include "platform/testing/TestPlatform.h"
#include "render/LinkNormalizer.h"
#include "tests/app/AppTestSupport.h"

#include <QAction>
#include <QDebug>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSet>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSettings>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace inkvane;
using namespace inkvane::testing;

namespace {

using State = LoadingViewController::State;

// Gives each overlay test a visible top-level window with a button lying where the overlay will
// cover it, so that blocked input can be observed on something that would otherwise react. The
// controller is the shared one, so each test that shows the overlay also waits until it is hidden
// again.
class LoadingOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(500, 400);
        // The window is the button's parent and deletes it. The button covers x 10 to 130 and y 10
        // to 50, which contains the point (50, 30) clicked in the input test.
        button = new QPushButton("Beneath", &window);
        button->setGeometry(10, 10, 120, 40);
        window.show();
    }
    // Polls the shared state for up to two seconds and returns false on a timeout, so callers wrap
    // it in an assertion.
    bool hidden() { return waitUntil([] { return LoadingViewController::shared().state() == State::Hidden; }, 2000); }

    // Declared before the window, so it is in place before the window exists and goes after it.
    InstantOverlay instant;
    QWidget window;
    QPushButton* button = nullptr;
    LoadingViewController& overlay = LoadingViewController::shared();
};

}  // namespace

TEST_F(LoadingOverlayTest, HidingWhenNeverShownRunsThenAtOnce)
{
    bool ran = false;
    hideLoadingOverlay([&ran] { ran = true; });
    // No event loop runs between the call and this check, so the callback has to run inside
    // hideLoadingOverlay itself.
    EXPECT_TRUE(ran);
}

TEST_F(LoadingOverlayTest, ShowRunsThenOnceUpAndASecondShowRunsItsThenAtOnceWithoutPresentingAgain)
{
    int first = 0;
    int second = 0;
    showLoadingOverlay(&window, true, [&first] { ++first; });
    // These checks run before any event is processed: the state changes within the call, while the
    // callback is still outstanding.
    EXPECT_EQ(overlay.state(), State::Presenting);
    EXPECT_TRUE(overlay.presented);
    EXPECT_EQ(first, 0);
    ASSERT_TRUE(waitUntil([&] { return overlay.state() == State::Shown; }));
    EXPECT_EQ(first, 1);

    showLoadingOverlay(&window, true, [&second] { ++second; });
    EXPECT_EQ(second, 1);
    // The flag describes the latest show: true after the first call above, false after this one,
    // which found the overlay already up.
    EXPECT_FALSE(overlay.presented);
    EXPECT_EQ(window.findChildren<LoadingOverlayView*>().size(), 1);

    bool gone = false;
    hideLoadingOverlay([&gone] { gone = true; });
    EXPECT_FALSE(gone) << "the hide's then waits until the overlay has gone";
    ASSERT_TRUE(hidden());
    EXPECT_TRUE(gone);
    EXPECT_EQ(first, 1);
}

TEST_F(LoadingOverlayTest, AHideWhilePresentingDropsTheShowsThen)
{
    bool shown = false;
    bool gone = false;
    showLoadingOverlay(&window, true, [&shown] { shown = true; });
    hideLoadingOverlay([&gone] { gone = true; });
    ASSERT_TRUE(hidden());
    // A callback that must not run can only be shown by giving it time, so the event loop turns
    // for another 20 ms after the overlay has gone.
    QTest::qWait(20);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(gone);
}

TEST_F(LoadingOverlayTest, WithARealCrossDissolveTheSameRulesHold)
{
    // With a 60 ms transition the states in between last for a while: Dismissing can be read
    // straight after the hide, and Hidden once the hide's callback has run.
    LoadingViewController::setTransitionDuration(60);
    bool shown = false;
    showLoadingOverlay(&window, true, [&shown] { shown = true; });
    ASSERT_TRUE(waitUntil([&] { return shown; }));
    bool gone = false;
    hideLoadingOverlay([&gone] { gone = true; });
    EXPECT_EQ(overlay.state(), State::Dismissing);
    ASSERT_TRUE(waitUntil([&] { return gone; }));
    EXPECT_EQ(overlay.state(), State::Hidden);
}

TEST_F(LoadingOverlayTest, DimsTheWholeWindowAt35PercentAndBlocksInput)
{
    showLoadingOverlay(&window, true, nullptr);
    ASSERT_TRUE(waitUntil([&] { return overlay.state() == State::Shown; }));
    LoadingOverlayView* view = overlay.view();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->geometry(), window.rect());
    EXPECT_FALSE(view->blurEffectView()->isVisible());
    EXPECT_TRUE(view->loadingActivityIndicator()->isVisible());
    QImage image(view->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves the window background out, so over the
    // transparent image the sampled alpha is what the overlay paints itself. In 8 bits, 35 percent
    // is about 89 of 255, or 0.349, which is why the comparison allows 0.01.
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor dimmed = image.pixelColor(image.width() - 5, image.height() - 5);
    EXPECT_NEAR(dimmed.alphaF(), 0.35, 0.01);
    EXPECT_EQ(dimmed.red(), 0);

    window.resize(640, 480);
    // Compared without waiting: the overlay has to take the new size while the window's resize is
    // being handled.
    EXPECT_EQ(view->geometry(), window.rect()) << "the overlay follows the window's size";

    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(50, 30));
    button->setFocus();
    // The key is delivered to the button directly, and Space normally clicks a QPushButton, so a
    // count of 0 means the event was stopped on its way.
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicked.size(), 0);
    hideLoadingOverlay(nullptr);
    ASSERT_TRUE(hidden());
    // The counter-check: with the overlay gone the same button and spy do register a click, so the
    // zero above was the overlay's doing.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1);
}

namespace {

// A screen that writes "name:event" to a list for each life-cycle call, for the one command it
// accepts and for its own deletion. It holds the list by reference and still writes to it from the
// destructor, so the list must be declared before whatever owns the screen.
class RecordingScreen : public ViewController {
public:
    RecordingScreen(QString name, QStringList& log)
        : name_(std::move(name))
        , log_(log)
    {
        // Reads the member, not the parameter, which has been moved from by now.
        setNavigationTitle(name_);
    }
    // The deletion entry is what tests wait for when they need to know that a popped or dismissed
    // screen is really gone.
    ~RecordingScreen() override { log_ << name_ + ":deleted"; }

    // Accepting exactly one command gives the menu test both an enabled and a disabled item on the
    // same screen.
    bool canPerform(MenuCommand command) const override { return command == MenuCommand::CopyHtml; }
    void perform(MenuCommand) override { log_ << name_ + ":copy"; }

protected:
    void viewDidLoad() override { log_ << name_ + ":load"; }
    void viewWillAppear() override { log_ << name_ + ":willAppear"; }
    void viewDidAppear() override { log_ << name_ + ":didAppear"; }
    void viewWillDisappear() override { log_ << name_ + ":willDisappear"; }
    void viewDidDisappear() override { log_ << name_ + ":didDisappear"; }

private:
    QString name_;
    QStringList& log_;
};

}  // namespace

TEST(NavigationViewControllerTest, PushAndPopTellTheScreensInOrderAndBackButtonPops)
{
    // Locals are destroyed in reverse order, so the list outlives the navigation controller, whose
    // root screen logs its own deletion.
    QStringList log;
    auto* root = new RecordingScreen("list", log);
    NavigationViewController navigation(root);
    navigation.show();
    // Drops what showing the root has logged, so the comparison below starts at the push.
    log.clear();

    auto* editor = new RecordingScreen("editor", log);
    navigation.pushViewController(editor);
    // The result is not checked here: after a timeout the comparison of the whole list fails and
    // prints which events are absent or out of place.
    waitUntil([&] { return log.contains("editor:didAppear"); }, 1000);
    // The new screen loads its view during the push, after the old one is told it will disappear,
    // and "did" events follow both "will" events.
    EXPECT_EQ(log, (QStringList{"list:willDisappear", "editor:load", "editor:willAppear", "list:didDisappear",
                                "editor:didAppear"}));
    EXPECT_EQ(navigation.navigationBar()->title(), "editor");
    auto* back = navigation.findChild<QToolButton*>("bBack");
    ASSERT_TRUE(back && back->isVisible());
    EXPECT_EQ(back->text(), "list");

    log.clear();
    QTest::mouseClick(back, Qt::LeftButton);
    waitUntil([&] { return log.contains("editor:deleted"); }, 1000);
    // Deletion comes last, after both screens have had their "did" event, so the popped screen is
    // still alive for all of its own callbacks.
    EXPECT_EQ(log, (QStringList{"editor:willDisappear", "list:willAppear", "editor:didDisappear", "list:didAppear",
                                "editor:deleted"}));
    EXPECT_EQ(navigation.viewControllers(), QList<ViewController*>{root});
    EXPECT_FALSE(back->isVisible());
    // Popping with one screen left is a no-op, not an error.
    navigation.popViewController();
    EXPECT_EQ(navigation.topViewController(), root) << "the root stays";
}

TEST(NavigationViewControllerTest, AltLeftGoesBackAsTheBackButtonsTooltipSays)
{
    QStringList log;
    NavigationViewController navigation(new RecordingScreen("list", log));
    navigation.show();
    navigation.activateWindow();
    // Qt matches window shortcuts in the active window, so the key presses below mean nothing
    // until activation has happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigation));
    navigation.pushViewController(new RecordingScreen("editor", log));
    ASSERT_TRUE(waitUntil([&] { return log.contains("editor:didAppear"); }, 1000));
    auto* back = navigation.findChild<QToolButton*>("bBack");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->toolTip().contains("Alt+Left")) << back->toolTip().toStdString();

    QTest::keyClick(navigation.window(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return log.contains("editor:deleted"); }, 1000));
    EXPECT_EQ(navigation.viewControllers().size(), 1);

    log.clear();
    QTest::keyClick(navigation.window(), Qt::Key_Left, Qt::AltModifier);
    // Nothing is expected to happen, so there is no condition to poll and a fixed wait has to do.
    QTest::qWait(50);
    EXPECT_EQ(navigation.viewControllers().size(), 1) << "nothing to go back to: the root stays";
}

TEST(ModalSheetTest, PresentedScreensSitInWindowModalSheetsThatEscapeClosesUnlessFullScreen)
{
    QStringList log;
    ViewController presenter;
    presenter.show();
    auto* sheet = new RecordingScreen("sheet", log);
    bool presentedDone = false;
    presenter.present(sheet, true, [&presentedDone] { presentedDone = true; });
    ASSERT_TRUE(waitUntil([&] { return presentedDone; }));
    // The host is found as a child of the presenter, while the presented screen sits inside that
    // host.
    auto* host = presenter.findChild<ModalSheet*>();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->windowModality(), Qt::WindowModal);
    EXPECT_EQ(presenter.presentedViewController(), sheet);
    EXPECT_EQ(sheet->presentingViewController(), &presenter);

    QTest::keyClick(host, Qt::Key_Escape);
    // Waiting for the deletion shows that closing with Escape destroys the screen as well as
    // hiding it, and the presenter's pointer must be cleared by then.
    ASSERT_TRUE(waitUntil([&] { return log.contains("sheet:deleted"); }));
    EXPECT_TRUE(log.contains("sheet:willDisappear"));
    EXPECT_EQ(presenter.presentedViewController(), nullptr);

    auto* locked = new RecordingScreen("locked", log);
    // Set before presenting. With this style Escape leaves the sheet up, while a dismiss from
    // code, at the end of the test, still closes it.
    locked->modalPresentationStyle = ViewController::ModalPresentationStyle::FullScreen;
    presenter.present(locked);
    ASSERT_TRUE(waitUntil([&] { return presenter.findChild<ModalSheet*>() != nullptr; }));
    QTest::keyClick(presenter.findChild<ModalSheet*>(), Qt::Key_Escape);
    QTest::qWait(30);
    EXPECT_EQ(presenter.presentedViewController(), locked);
    bool dismissed = false;
    locked->dismiss(true, [&dismissed] { dismissed = true; });
    EXPECT_TRUE(waitUntil([&] { return dismissed; }));
}

TEST(ModalSheetTest, ATallScreenScrollsInsideASheetThatFitsTheWindowAndOneSheetCoversAnother)
{
    QStringList log;
    ViewController presenter;
    presenter.resize(1000, 700);
    presenter.show();
    auto* tall = new RecordingScreen("tall", log);
    // The minimum height of 900 exceeds the window's 700, so the sheet can only fit by scrolling
    // its content. The screen itself must keep its full 900 and not be squeezed.
    tall->setMinimumSize(480, 900);
    presenter.present(tall);
    ModalSheet* sheet = nullptr;
    // The lambda assigns on each poll, so once the wait succeeds the pointer refers to the visible
    // sheet.
    ASSERT_TRUE(waitUntil([&] { return (sheet = presenter.findChild<ModalSheet*>()) && sheet->isVisible(); }));
    EXPECT_LE(sheet->height(), 700);
    EXPECT_GE(sheet->frameGeometry().top(), presenter.frameGeometry().top());
    auto* scroller = sheet->findChild<QScrollArea*>("sheetScroller");
    ASSERT_TRUE(scroller);
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible()) << "the rest of the screen is a scroll away";
    EXPECT_EQ(tall->height(), 900);

    auto* small = new RecordingScreen("small", log);
    // Much smaller than the sheet below it, so covering that sheet cannot come from the content's
    // own size.
    small->setMinimumSize(200, 150);
    tall->present(small);
    ModalSheet* over = nullptr;
    // Searched from the first sheet, because a search from the presenter could return that first
    // sheet again.
    ASSERT_TRUE(waitUntil([&] { return (over = sheet->findChild<ModalSheet*>()) && over->isVisible(); }));
    EXPECT_TRUE(over->geometry().contains(sheet->geometry()))
        << "the sheet beneath shows no edge: " << QDebug::toString(over->geometry()).toStdString() << " over "
        << QDebug::toString(sheet->geometry()).toStdString();
    // Called on the presenter at the bottom of the stack while two sheets are up: the lower one
    // goes although another lies on it.
    presenter.dismiss(false);
    EXPECT_TRUE(waitUntil([&] { return log.contains("tall:deleted"); }));
}

// A sheet that cannot be left without an account never holds the user in
// the application: Quit and the sheet's close button end it.
TEST(ModalSheetTest, QuitAndTheCloseButtonWorkOverASheetThatMustStay)
{
    TempSettings settings;
    // Closing the last window would otherwise ask the QApplication that all tests share to quit.
    // The default is put back after the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    for (const bool byShortcut : {true, false}) {
        QStringList log;
        auto* list = new RecordingScreen("list", log);
        MainWindow window(list);
        window.show();
        auto* locked = new RecordingScreen("locked", log);
        locked->modalPresentationStyle = ViewController::ModalPresentationStyle::FullScreen;
        list->present(locked);
        ModalSheet* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sheet = window.findChild<ModalSheet*>()) && sheet->isVisible(); }));
        if (byShortcut) {
            // The key goes to the sheet, since a window-modal sheet keeps input from the window
            // beneath it.
            QTest::keyClick(sheet, Qt::Key_Q, Qt::ControlModifier);
        } else {
            sheet->close();
        }
        // The window is a local object and still exists here, so ending is observed through its
        // visibility.
        EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); })) << (byShortcut ? "Ctrl+Q" : "the close button");
    }
    QApplication::setQuitOnLastWindowClosed(true);
}

TEST(MainWindowTest, MenusActOnTheTopScreenAndTheWindowRemembersItsSizeAndPlace)
{
    // One settings store spans both windows: the first writes its size there and the second reads
    // it back.
    TempSettings settings;
    QStringList log;
    {
        MainWindow window(new RecordingScreen("list", log));
        EXPECT_EQ(window.size(), MainWindow::initialSize.boundedTo(QGuiApplication::primaryScreen()->availableSize()));
        window.show();
        QAction* copyHtml = window.findChild<QAction*>("actionCopyHtml");
        QAction* newSignature = window.findChild<QAction*>("actionNewSignature");
        ASSERT_TRUE(copyHtml && newSignature);
        EXPECT_TRUE(copyHtml->isEnabled());
        EXPECT_FALSE(newSignature->isEnabled()) << "the top screen does not handle it";
        EXPECT_EQ(copyHtml->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
        QAction* copyForMail = window.findChild<QAction*>("actionCopyHtmlForMail");
        ASSERT_TRUE(copyForMail);
        EXPECT_EQ(copyForMail->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
        copyHtml->trigger();
        EXPECT_TRUE(log.contains("list:copy"));
        // The inner block closes and destroys this window before the next is constructed, so the
        // saved size is complete by then.
        window.resize(900, 640);
        window.move(40, 30);
        window.close();
    }
    MainWindow reopened(new RecordingScreen("list", log));
    // Read without calling show(), so the size has to be restored during construction.
    EXPECT_EQ(reopened.size(), QSize(900, 640));
}

TEST(MainWindowTest, EveryMenuCommandHasItsOwnShortcutThatWorksAndTheHelpListsThemAll)
{
    TestPlatform platform;
    TempSettings settings;
    QStringList log;
    MainWindow window(new RecordingScreen("list", log));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QSet<QKeySequence> seen;
    QStringList items;
    for (QAction* menu : window.menuBar()->actions()) {
        for (QAction* item : menu->menu()->actions()) {
            if (item->isSeparator())
                continue;
            // Removes the mnemonic marker, as in "&Quit" becoming "Quit", because the help text is
            // compared with plain names.
            const QString text = item->text().remove('&');
            EXPECT_FALSE(item->shortcut().isEmpty()) << text.toStdString() << " has no shortcut";
            EXPECT_FALSE(seen.contains(item->shortcut())) << text.toStdString() << " shares its shortcut";
            // Inserted after the check, otherwise each shortcut would collide with itself.
            seen.insert(item->shortcut());
            // Builds the line expected in the help: the shortcut in the platform's own notation, a
            // colon and the item's text.
            items << item->shortcut().toString(QKeySequence::NativeText) + ": " + text;
        }
    }

    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(log.contains("list:copy")) << "the shortcut reaches the command";

    ScriptedAlertPresenter& alerts = platform.alerts();
    // Counting first lets the wait below ask for the next alert by number and pass over earlier
    // ones.
    const std::size_t before = alerts.presented().size();
    QTest::keyClick(&window, Qt::Key_Slash, Qt::ControlModifier | Qt::ShiftModifier);
    const AlertRequest* help = waitForAlert(alerts, before + 1);
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title, "Keyboard Shortcuts");
    for (const QString& item : items)
        EXPECT_TRUE(help->message.contains(item)) << item.toStdString();
}

TEST(AppDelegateTest, TheLightAppearanceWinsOverADarkDesktop)
{
    // Window lightness starts at 30 and text at 255. Afterwards they must be above 240 and below
    // 40, so both colours have to be replaced.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(dark);
    AppDelegate::forceLightAppearance();
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 240);
    EXPECT_LT(QApplication::palette().color(QPalette::WindowText).lightness(), 40);
    QApplication::setPalette(previous);
}

TEST(AppDelegateTest, PhoneNumbersFollowTheRegionOfTheUsersLocale)
{
    const QByteArray previous = qgetenv("LC_ALL");
    // Set before launch, because the region is taken from the locale while the application starts.
    qputenv("LC_ALL", "en_GB.UTF-8");
    {
        AppDelegate delegate;
        AppDelegate::Options options;
        options.services = ServicesConfig::forLocalBackend(QStringLiteral("127.0.0.1"), 9, QStringLiteral("demo"),
                                                           QStringLiteral("demo.appspot.com"));
        options.showWindow = false;
        delegate.applicationDidFinishLaunching(std::move(options));
        // A number in British national form, without a country code, becomes a tel: link with its
        // digits and spaces unchanged.
        EXPECT_EQ(LinkNormalizer::normalizedLink("020 7946 0958"), "tel:020 7946 0958");
    }
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing, so isNull() restores either case exactly.
    previous.isNull() ? qunsetenv("LC_ALL") : qputenv("LC_ALL", previous);
    // The launch changed the normalizer's static region, which outlives the delegate, so it is set
    // back for later tests.
    LinkNormalizer::setPhoneRegion(PhoneRegion::fallback);
}
