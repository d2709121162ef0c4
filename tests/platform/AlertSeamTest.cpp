/*
 * Exercises alerts at two levels: as real dialogs over a shown window, and through the Platform
 * access points while TestPlatform has its doubles installed. The dialog tests present a request,
 * wait for the dialog to appear as a child of the window, act on it by key, click or title, and
 * then wait for it to go. Handlers only append a word to a string list, so the content of that
 * list proves which choice ran and how often.
 */
#include "platform/AlertDialog.h"
#include "platform/DialogAlertPresenter.h"
#include "platform/Platform.h"
#include "platform/testing/TestPlatform.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace inkvane;
using namespace std::chrono_literals;

namespace {

// The handlers keep a reference to `log`, so the list must outlive the request and every alert
// that can still run them.
AlertRequest resetRequest(QStringList& log)
{
    AlertRequest request;
    request.title = QStringLiteral("Reset Password?");
    request.message = QStringLiteral("Enter your e-mail for your password reset");
    request.textField = AlertTextField{QStringLiteral("ann@example.com"), QStringLiteral("Email")};
    request.buttons.push_back(AlertButton::withFieldAction(QStringLiteral("Send Reset"),
                                                           [&log](const QString& text) { log << "send:" + text; }));
    request.buttons.push_back(AlertButton::withAction(QStringLiteral("Cancel"), [&log] { log << "cancel"; },
                                                      AlertButtonStyle::Cancel));
    return request;
}

class AlertDialogTest : public ::testing::Test {
protected:
    // Polls until a dialog under `window` is visible. When the wait runs out the result may be
    // null, so callers assert on it before use.
    AlertDialog* presentedDialog()
    {
        AlertDialog* dialog = nullptr;
        // The callers check what was found.
        static_cast<void>(
            QTest::qWaitFor([&] { return (dialog = window.findChild<AlertDialog*>()) && dialog->isVisible(); }));
        return dialog;
    }
    // A dialog that is merely hidden still counts as present; it has to be deleted or detached
    // from the window.
    bool dialogGone()
    {
        return QTest::qWaitFor([&] { return window.findChild<AlertDialog*>() == nullptr; });
    }

    // The dialog lookups search the children of this window, so a test must pass it to present()
    // as the parent.
    QWidget window;
    DialogAlertPresenter presenter;
    QStringList log;

    void SetUp() override
    {
        window.resize(600, 400);
        window.show();
    }
};

}  // namespace

TEST_F(AlertDialogTest, ShowsTitleMessageFieldAndButtonsInOrderAndReportsTheTypedText)
{
    presenter.present(&window, resetRequest(log));
    AlertDialog* dialog = presentedDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isModal() || dialog->windowModality() == Qt::WindowModal);
    EXPECT_EQ(dialog->findChild<QLabel*>("alertTitle")->text(), "Reset Password?");
    EXPECT_EQ(dialog->findChild<QLabel*>("alertMessage")->text(), "Enter your e-mail for your password reset");
    auto* field = dialog->findChild<QLineEdit*>("alertTextField");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "ann@example.com");
    EXPECT_EQ(field->placeholderText(), "Email");
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), "Send Reset");
    EXPECT_EQ(buttons[1]->text(), "Cancel");

    // The field starts with the suggested address, and typed keys are inserted into the existing
    // text, so it is emptied first.
    field->clear();
    QTest::keyClicks(field, "bob@example.com");
    QTest::mouseClick(dialog->findChild<QPushButton*>("alertButton_Send Reset"), Qt::LeftButton);
    EXPECT_EQ(log, QStringList{"send:bob@example.com"});
    EXPECT_TRUE(dialogGone());
}

TEST_F(AlertDialogTest, EscapeChoosesTheCancelButtonAndIsIgnoredWithoutOne)
{
    presenter.present(&window, resetRequest(log));
    AlertDialog* dialog = presentedDialog();
    ASSERT_TRUE(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(log, QStringList{"cancel"});
    EXPECT_TRUE(dialogGone());

    AlertRequest reopen;
    reopen.title = QStringLiteral("Error");
    // Neither button has the Cancel style. A plain closing button does not count as one, so Escape
    // has nothing to choose.
    reopen.buttons = {AlertButton::closing(QStringLiteral("OK")),
                      AlertButton::withAction(QStringLiteral("Reopen"), [this] { log << "reopen"; })};
    presenter.present(&window, reopen);
    dialog = presentedDialog();
    ASSERT_TRUE(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Lets pending events run, since a dialog that wrongly closed on a later turn would still be
    // visible right after the key.
    QTest::qWait(50);
    EXPECT_TRUE(dialog->isVisible()) << "an alert without a cancel choice waits for a real choice";
    EXPECT_TRUE(dialog->choose(QStringLiteral("Reopen")));
    EXPECT_EQ(log.last(), "reopen");
}

TEST_F(AlertDialogTest, EnterAndSpaceNeverPickADestructiveChoiceListedFirst)
{
    // Both keys are tried because Return can trigger a default button while Space presses the
    // focused one. The harmless choice has no Cancel style here, so the dialog must prefer it only
    // because the first is destructive.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        AlertRequest confirm;
        confirm.title = QStringLiteral("Delete Account");
        confirm.buttons = {AlertButton::withAction(QStringLiteral("DELETE"), [this] { log << "delete"; },
                                                   AlertButtonStyle::Destructive),
                           AlertButton::withAction(QStringLiteral("Cancel"), [this] { log << "kept"; })};
        presenter.present(&window, confirm);
        AlertDialog* dialog = presentedDialog();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->focusWidget());
        // The key goes to the widget with the focus, as it would from a real keyboard; sending it
        // to the dialog would bypass the focused button.
        QTest::keyClick(dialog->focusWidget(), key);
        EXPECT_TRUE(dialogGone());
    }
    EXPECT_EQ(log, (QStringList{"kept", "kept"}));
}

TEST_F(AlertDialogTest, AutoDismissClosesWithoutRunningAnyHandler)
{
    // There are no buttons, so only the timer can close this alert.
    AlertRequest notice;
    notice.title = QStringLiteral("Copied To Clipboard!");
    notice.autoDismissAfter = 60ms;
    presenter.present(&window, notice);
    ASSERT_TRUE(presentedDialog());
    EXPECT_TRUE(dialogGone());
}

TEST(ScriptedAlertPresenterTest, AnswersQueuedChoicesInOrderAndKeepsUnansweredAlertsOpen)
{
    TestPlatform platform;
    QStringList log;
    // One answer is queued for two alerts: the first uses it up and the second stays open, which
    // gives the open count of 1 below.
    platform.alerts().setNextAnswer("Send Reset", QStringLiteral("typed@example.com"));
    Platform::alerts().present(nullptr, resetRequest(log));
    Platform::alerts().present(nullptr, resetRequest(log));
    EXPECT_TRUE(log.isEmpty()) << "answers come on a later turn of the event loop, like a click";
    static_cast<void>(QTest::qWaitFor([&] { return !log.isEmpty(); }));
    EXPECT_EQ(log, QStringList{"send:typed@example.com"});
    EXPECT_EQ(platform.alerts().openCount(), 1);

    // A title that matches no button returns false and leaves the alert open, so the next call can
    // still answer it.
    EXPECT_FALSE(platform.alerts().answer("No such button"));
    EXPECT_TRUE(platform.alerts().answer("Send Reset"));
    EXPECT_EQ(log.last(), "send:ann@example.com") << "without a typed value the field keeps its text";
    // Answered alerts stay in the list of titles, which is a record of everything presented and
    // not of what is open.
    EXPECT_EQ(platform.alerts().titles(), (QStringList{"Reset Password?", "Reset Password?"}));
    EXPECT_EQ(platform.alerts().last()->chosenTitle, "Send Reset");
}

TEST(PlatformTest, TestDoublesAreInstalledForTheirLifetimeOnly)
{
    {
        // The inner block ends the life of the doubles before the last check, which then expects
        // the real presenter again.
        TestPlatform platform;
        // A single name is queued. The open dialog takes it, so the save dialog that follows finds
        // none and returns an empty name.
        platform.fileDialogs().setNextFileName("/tmp/a.json");
        EXPECT_EQ(Platform::fileDialogs().getOpenFileName(nullptr, "Import", "/tmp", "*.json"), "/tmp/a.json");
        EXPECT_EQ(Platform::fileDialogs().getSaveFileName(nullptr, "Save", "/tmp/b.json", "*.json"), "")
            << "nothing queued is a cancel";
        EXPECT_TRUE(platform.fileDialogs().requests().back().save);
        Platform::urlOpener().openUrl(QUrl("https://example.com/help"));
        EXPECT_EQ(platform.urlOpener().openedUrls(), QList<QUrl>{QUrl("https://example.com/help")});
        Platform::clipboard().setHtml("<b>x</b>", "x");
        EXPECT_EQ(platform.clipboard().html(), "<b>x</b>");
        EXPECT_EQ(platform.clipboard().text(), "x");
        QWidget parent;
        WebPreview* preview = Platform::createWebPreview(&parent);
        EXPECT_EQ(platform.webPreviews(), QList<RecordingWebPreview*>{qobject_cast<RecordingWebPreview*>(preview)});
    }
    EXPECT_TRUE(dynamic_cast<DialogAlertPresenter*>(&Platform::alerts()));
}

TEST_F(AlertDialogTest, ClosingGivesTheKeyboardBackToTheWindowAndTheFieldThatHadIt)
{
    // The second field gets the focus because a window that simply fell back to its first field
    // would otherwise pass as well.
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    second->move(0, 40);
    first->show();
    second->show();
    window.activateWindow();
    // A widget reports the focus only while its window is active, and activation comes from the
    // window system later, so each step waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    second->setFocus();
    ASSERT_TRUE(second->hasFocus());

    AlertRequest notice;
    notice.title = QStringLiteral("Saved");
    notice.buttons = {AlertButton::closing(QStringLiteral("OK"))};
    presenter.present(&window, notice);
    AlertDialog* dialog = presentedDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QTest::keyClick(dialog, Qt::Key_Return);
    ASSERT_TRUE(dialogGone());

    // The window becomes active again some time after the dialog is gone, so this is polled; the
    // focus widget is meaningful only after that.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
    EXPECT_EQ(QApplication::focusWidget(), second);
}
