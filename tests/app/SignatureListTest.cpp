#include "app/account/AccountViewController.h"
#include "app/auth/AuthViewController.h"
#include "app/auth/SignInViewController.h"
#include "app/auth/SignOut.h"
#include "app/auth/SignUpViewController.h"
#include "app/editor/SignatureEditViewController.h"
#include "app/editor/SignatureEntryTableViewCell.h"
#include "app/editor/SignatureFormView.h"
#include "app/kit/NavigationViewController.h"
#include "app/kit/ScreenFactory.h"
#include "app/kit/StyledButton.h"
#include "app/kit/StyledTextField.h"
#include "app/list/PreviewTableView.h"
#include "app/list/SignatureEditorInput.h"
#include "app/list/SignatureTableViewCell.h"
#include "app/list/SignatureTableViewController.h"
#include "app/root/AppScreens.h"
#include "app/root/MainWindow.h"
#include "mailclients/MozillaPrefsFile.h"
#include "model/CompanySignature.h"
#include "model/FirestoreValueCodec.h"
#include "model/PeopleCsv.h"
#include "mailclients/SignatureInstallations.h"
#include "model/SignatureEncoder.h"
#include "model/SignatureLists.h"
#include "platform/testing/TestPlatform.h"
#include "render/HtmlGenerator.h"
#include "server/AdminTasks.h"
#include "server/ServerContext.h"
#include "server/StarterContent.h"
#include "tests/app/AppTestBackend.h"
#include "tests/app/AccessibilityAudit.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ThunderbirdHome.h"
#include "tests/mailclients/MailClientHomes.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>

using namespace inkvane;
using namespace inkvane::testing;

namespace {

// Takes the editor's place: remembers what the list handed it.
class StandInEditor : public ViewController, public SignatureEditorInput {
    Q_OBJECT
public:
    // An empty optional is how the list asks for a brand-new signature. Otherwise the record is
    // copied, so the list's own entry is not touched.
    void setSignature(const std::optional<Signature>& record) override { signature = record; }
    void setDelegate(SignatureEditViewControllerDelegate* listener) override { delegate = listener; }

    std::optional<Signature> signature;
    // Kept as a bare pointer, to be compared with the list and not to be called.
    SignatureEditViewControllerDelegate* delegate = nullptr;
};

// Makes a blank signature with one entry, so entries[0].detailText identifies it throughout the
// tests. Each call yields a new id, and tests that need a fixed or unusual id overwrite it
// afterwards.
Signature sample(const std::string& text)
{
    Signature signature = Signature::makeBlank("https://example.com/logo.png");
    SignatureEntry entry = SignatureEntry::makeNew();
    entry.detailText = text;
    signature.entries.push_back(entry);
    return signature;
}

// Returns the shared object by reference, so tests can also write to the lists the screen shows.
SignatureLists& lists()
{
    return SignatureLists::shared();
}

// Keeps the order of the actions, so comparing titles also checks the order in which they are
// offered.
QStringList titlesOf(const std::vector<RowAction>& actions)
{
    QStringList titles;
    for (const RowAction& action : actions)
        titles << action.title;
    return titles;
}

class SignatureListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lists are process-wide and would carry one test's records into the next.
        lists().signatures.clear();
        lists().templates.clear();
        AppScreens::registerAll();
        // Must follow registerAll(), which registers the real editor under the same name: the
        // later registration wins. The keyboard test uses the same rule in reverse to get the real
        // editor back.
        ScreenFactory::registerScreen(ScreenGroup::Main, QStringLiteral("SignatureEditViewController"),
                                      [] { return new StandInEditor; });
    }
    void TearDown() override
    {
        // The window goes before the data is emptied, so no screen is left showing lists that
        // change under it.
        window.reset();
        lists().signatures.clear();
        lists().templates.clear();
    }

    // The window takes over the screen, so `list` is valid just as long as `window`. Tests that
    // simulate a restart reset the window before they call this again.
    void openList()
    {
        list = instantiateScreen<SignatureTableViewController>(ScreenGroup::Main);
        window = std::make_unique<MainWindow>(list);
        window->show();
    }
    // The list is up and both reads have reported.
    void openLoadedList(std::size_t signatures, std::size_t templates)
    {
        openList();
        // The counts alone could match while a read is still under way, so the overlay must be
        // hidden too. On a timeout the message prints the counts that were reached. ASSERT macros
        // return from the function they are in, which is why this helper returns void.
        ASSERT_TRUE(waitUntil([&] {
            return lists().signatures.size() == signatures && lists().templates.size() == templates &&
                   LoadingViewController::shared().state() == LoadingViewController::State::Hidden;
        })) << lists().signatures.size() << " signatures, " << lists().templates.size() << " templates";
    }

    // Saves to the account of whoever is signed in, so a sign-up has to come first. The returned
    // copy carries the id by which tests find the record later.
    Signature storeSignature(const std::string& text)
    {
        const Signature signature = sample(text);
        EXPECT_FALSE(backend.awaitError([&](auto done) { FirebaseManager::shared().addEmailSignature(signature, done); }));
        return signature;
    }
    // The flag is set before the save, and tests make their user an administrator beforehand,
    // since the server refuses templates from others.
    Signature storeTemplate(const std::string& text)
    {
        Signature signature = sample(text);
        signature.isTemplateSignature = true;
        EXPECT_FALSE(backend.awaitError([&](auto done) { FirebaseManager::shared().addTemplateSignature(signature, done); }));
        return signature;
    }

    // Polls for up to two seconds, since a row's cell may not exist yet, and returns null if it
    // never appears.
    SignatureTableViewCell* cell(const IndexPath& index)
    {
        SignatureTableViewCell* found = nullptr;
        waitUntil([&] { return (found = list->tableView->cellForRow(index)) != nullptr; }, 2000);
        return found;
    }
    // The cast gives null while another screen is on top, so a push still in progress is simply
    // polled over.
    StandInEditor* openedEditor()
    {
        StandInEditor* editor = nullptr;
        waitUntil([&] { return (editor = qobject_cast<StandInEditor*>(window->navigation()->topViewController())); }, 2000);
        return editor;
    }
    // Looks the screen up by type anywhere below the window and waits until it is visible too, as
    // a sheet exists before it is shown.
    template <typename Screen>
    Screen* presentedScreen()
    {
        Screen* screen = nullptr;
        waitUntil([&] { return (screen = window->findChild<Screen*>()) && screen->isVisible(); });
        return screen;
    }
    // Writes into the temporary settings directory. Opening for writing truncates, so a test may
    // reuse a name, and the file is closed when the function returns, before anyone reads it.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(settings.path() + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // These members are built before the window and destroyed after it, so its screens never
    // outlive the backend or the platform they use.
    TestPlatform platform;
    TempSettings settings;
    InstantOverlay instant;
    AppTestBackend backend;
    std::unique_ptr<MainWindow> window;
    SignatureTableViewController* list = nullptr;
};

}  // namespace

TEST_F(SignatureListTest, WithoutAnAccountTheSignUpScreenOpensWithoutSkipAndSigningUpLoadsTheLists)
{
    // Not openLoadedList: nobody is signed in, so there is nothing to wait for until the sign-up
    // is done.
    openList();
    auto* signUp = presentedScreen<SignUpViewController>();
    ASSERT_TRUE(signUp);
    EXPECT_FALSE(signUp->bSkip->isVisible());

    QTest::keyClicks(signUp->tfEmail, "new@example.com");
    QTest::keyClicks(signUp->tfPassword, "a-good-password");
    QTest::mouseClick(signUp->bSignUpSignIn, Qt::LeftButton);
    // The screen counts as closed when it no longer exists below the window. The wait is longer
    // than usual because an account is created first, and on failure the alert titles tell why.
    ASSERT_TRUE(waitUntil([&] { return window->findChild<SignUpViewController*>() == nullptr; }, 10000))
        << platform.alerts().titles().join(", ").toStdString();
    ASSERT_TRUE(FirebaseManager::shared().currentUser);
    EXPECT_TRUE(waitUntil([] { return LoadingViewController::shared().state() == LoadingViewController::State::Hidden; }));
    EXPECT_EQ(platform.alerts().openCount(), 0) << platform.alerts().titles().join(", ").toStdString();
    EXPECT_TRUE(lists().signatures.empty());
    EXPECT_TRUE(list->lEmptyMessage->isVisible());
}

TEST_F(SignatureListTest, FirstAppearanceShowsBothListsAsPreviews150PointsHighAtZoom09)
{
    backend.signUp("ann@example.com");
    backend.makeAdministrator("ann@example.com");
    const Signature template1 = storeTemplate("Template one");
    storeSignature("Ann Example");
    storeSignature("Ann Second");
    openLoadedList(2, 1);
    EXPECT_FALSE(list->firstPresentation);
    EXPECT_TRUE(platform.alerts().presented().empty());

    // An IndexPath is row first, then section: {0, 1} is the first template, {1, 0} the second own
    // signature.
    SignatureTableViewCell* templateCell = cell({0, 1});
    ASSERT_TRUE(templateCell);
    EXPECT_EQ(templateCell->height(), 150);
    // The test platform supplies a recording preview in place of a web page, which lets the HTML,
    // zoom and scripts be read back.
    auto* preview = qobject_cast<RecordingWebPreview*>(templateCell->wkWebView.data());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->html(), QString::fromStdString(HtmlGenerator::generateHtml(template1)));
    // Mouse events pass through the preview to the row, so a click selects or opens the signature
    // and does not land in the page.
    EXPECT_TRUE(preview->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The zoom is waited for because it is not necessarily set as soon as the cell exists.
    ASSERT_TRUE(waitUntil([&] { return preview->zoomFactor() == 0.9; }, 2000));
    EXPECT_GE(preview->scrollsToTopLeft(), 1);
    EXPECT_EQ(list->titleForHeader(0), "YOUR SIGNATURES");
    EXPECT_EQ(list->titleForHeader(1), "TEMPLATES (More coming soon)");

    // Later appearances, back from the editor or uncovered by a closing
    // sheet, keep the lists they have: a signature stored meanwhile behind
    // the list's back does not appear.
    QSignalSpy loads(list, &SignatureTableViewController::signaturesLoaded);
    storeSignature("Stored behind the list's back");
    // Two ways of coming back are tried: a push and pop on the navigation stack, then a sheet
    // presented and dismissed. Both make the list appear again.
    window->navigation()->pushViewController(new ViewController, false);
    QTest::qWait(20);
    window->navigation()->popViewController(false);
    QTest::qWait(20);
    auto* sheet = new ViewController;
    list->present(sheet, false);
    QTest::qWait(20);
    sheet->dismiss(false);
    // The last wait is longer, to give an unwanted reload time to show up in the spy.
    QTest::qWait(100);
    EXPECT_EQ(loads.count(), 0) << "later appearances do not reload";
    EXPECT_EQ(lists().signatures.size(), 2u);
    EXPECT_EQ(LoadingViewController::shared().state(), LoadingViewController::State::Hidden);
}

// What a screen reader and the keyboard alone find on the list.
TEST_F(SignatureListTest, RowsAreNamedByTheirFirstEntryAndTheListIsOneTabStopWithReachableButtons)
{
    backend.signUp("ann@example.com");
    backend.makeAdministrator("ann@example.com");
    storeTemplate("Template one");
    storeSignature("Jane Doe");
    storeSignature("Ann Second");
    openLoadedList(2, 1);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Makes sure the template row has been built before the audit walks the window.
    ASSERT_TRUE(cell({0, 1}));

    // The audit returns a text of the offending elements, so a failure names them and an empty
    // text means a pass.
    EXPECT_EQ(AccessibilityAudit::unnamedElements(window.get()), "");
    QStringList rowNames;
    for (const IndexPath& index : {IndexPath{0, 0}, IndexPath{1, 0}, IndexPath{0, 1}})
        rowNames << AccessibilityAudit::nameOf(cell(index));
    // Sorted because the two own signatures may arrive in either order.
    rowNames.sort();
    EXPECT_EQ(rowNames, (QStringList{"Signature: Ann Second", "Signature: Jane Doe", "Template: Template one"}));
    QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(cell({0, 1})->wkWebView.data());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->role(), QAccessible::Graphic) << "a preview is an image, not a document of links";
    EXPECT_EQ(preview->text(QAccessible::Name), "Template: Template one");
    EXPECT_EQ(preview->childCount(), 0);
    auto* recorded = qobject_cast<RecordingWebPreview*>(cell({0, 1})->wkWebView.data());
    ASSERT_TRUE(recorded);
    EXPECT_TRUE(waitUntil([&] { return recorded->scripts().contains(SignatureTableViewCell::measureScript); }))
        << "a tall signature never scrolls inside its row";

    EXPECT_TRUE(list->tableView->hasFocus())
        << "the keys work on the list at once, not on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    // With nothing selected, the first Down selects the first row instead of moving past it.
    QTest::keyClick(list->tableView, Qt::Key_Down);
    ASSERT_EQ(list->tableView->selectedIndexPath(), (IndexPath{0, 0}));
    QTest::keyClick(list->tableView, Qt::Key_Down);
    EXPECT_EQ(list->tableView->selectedIndexPath(), (IndexPath{1, 0}));
    QTest::keyClick(list->tableView, Qt::Key_Up);
    EXPECT_EQ(list->tableView->selectedIndexPath(), (IndexPath{0, 0}));

    // Tab goes from the list to the selected row's buttons, then on: never
    // into another row or a preview.
    SignatureTableViewCell* selected = cell({0, 0});
    QStringList stops;
    // Six presses are more than the row has buttons, and the limit also ends the loop if focus
    // were caught inside the row.
    for (int press = 0; press < 6; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        // The first stop outside the selected row ends the walk. It has to lie outside the whole
        // table, so neither another row nor a preview takes part in the tab order.
        if (!selected->isAncestorOf(focused)) {
            EXPECT_FALSE(list->tableView->isAncestorOf(focused)) << "Tab leaves the list after the row's buttons";
            break;
        }
        EXPECT_TRUE(qobject_cast<QPushButton*>(focused)) << focused->objectName().toStdString();
        stops << focused->objectName();
    }
    EXPECT_TRUE(stops.contains("rowAction_Delete")) << stops.join(", ").toStdString();
    EXPECT_TRUE(stops.contains("rowAction_Duplicate")) << stops.join(", ").toStdString();

}

// Each row is as high as its signature (at the preview's zoom, with the
// row's margins), within the room its buttons need and the maximum; only a
// signature cut off at the maximum fades out at the row's foot.
TEST_F(SignatureListTest, RowsTakeTheHeightOfTheirSignatureUpToAMaximumThenFade)
{
    backend.signUp("ann@example.com");
    for (const char* text : {"Tall", "Medium", "Short"})
        storeSignature(text);
    openLoadedList(3, 0);
    // Heights are given out by row, not by the texts above. Row 1 reports 200, so 200 * 0.9 = 180,
    // plus 16 of margins makes 196. Row 2 gives 9 + 16 = 25, which is raised to the buttons'
    // height, and row 0 is cut at the maximum.
    const double cssHeights[] = {900, 200, 10};
    for (int row = 0; row < 3; ++row) {
        auto* preview = qobject_cast<RecordingWebPreview*>(cell({row, 0})->wkWebView.data());
        ASSERT_TRUE(preview);
        // The answer must be ready before loadFinished is emitted, because the end of loading is
        // what makes the row run its measuring script.
        preview->setScriptResult({QVariant(cssHeights[row]), std::nullopt});
        emit preview->loadFinished(true);
    }
    SignatureTableViewCell* tall = cell({0, 0});
    SignatureTableViewCell* medium = cell({1, 0});
    SignatureTableViewCell* shortest = cell({2, 0});
    ASSERT_TRUE(waitUntil([&] { return medium->height() == 180 + 16; }, 2000)) << medium->height();
    EXPECT_EQ(tall->height(), SignatureTableViewCell::maximumHeight);
    // This user is no administrator, so the row has two buttons: two of 30, a gap of 6 and margins
    // of 16 make 82.
    const int buttonsNeed = 2 * 30 + 6 + 16;
    EXPECT_EQ(shortest->height(), buttonsNeed) << "the row's buttons always fit";
    // A row that changes height has to move the rows below it, so each must start exactly where
    // the one above ends.
    EXPECT_EQ(medium->y(), tall->y() + tall->height()) << "rows follow one another without overlapping";
    EXPECT_EQ(shortest->y(), medium->y() + medium->height());
    EXPECT_TRUE(tall->findChild<QWidget*>("previewFade")->isVisible());
    EXPECT_FALSE(medium->findChild<QWidget*>("previewFade")->isVisible());
    EXPECT_FALSE(shortest->findChild<QWidget*>("previewFade")->isVisible());

    list->tableView->reloadData();
    // Without the remembered height the row would fall back to its initial one and jump at each
    // reload.
    EXPECT_EQ(cell({1, 0})->height(), 196) << "a reload keeps the measured heights";
}

// A signature made from a template, edited, left and deleted with the
// keyboard alone, on the real editor: after every step some control of the
// window has the keyboard.
TEST_F(SignatureListTest, ASignatureIsMadeEditedAndDeletedWithKeysAlone)
{
    AppScreens::registerAll();
    backend.signUp("kay@example.com");
    backend.makeAdministrator("kay@example.com");
    storeTemplate("From the template");
    openLoadedList(0, 1);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const auto focused = [] { return QApplication::focusWidget(); };
    // Used in failure messages. It copes with no widget having the focus, which is the very case
    // they have to report.
    const auto focusName = [&] { return focused() ? focused()->objectName().toStdString() : std::string("nothing"); };
    // Sends the key to whatever has the focus, never to a widget chosen by the test, so a step
    // that loses the focus fails at the next key. The assertion leaves just this lambda, and the
    // short wait lets the effects of the key settle.
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_TRUE(focused()) << "the keyboard was lost before this key";
        QTest::keyClick(focused(), static_cast<Qt::Key>(key), modifiers);
        QTest::qWait(20);
    };

    ASSERT_TRUE(list->tableView->hasFocus()) << focusName();
    press(Qt::Key_Down);
    // The section of own signatures is empty, so the first row that Down can reach is the template
    // in section 1.
    ASSERT_EQ(list->tableView->selectedIndexPath(), (IndexPath{0, 1}));
    // Set before the key is pressed, so that the answer is waiting when the question is asked.
    platform.alerts().setNextAnswer("OK");
    press(Qt::Key_Return);
    SignatureEditViewController* editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        editor = qobject_cast<SignatureEditViewController*>(window->navigation()->topViewController());
        return editor && editor->isVisible();
    }));
    EXPECT_EQ(platform.alerts().last()->request.title, "Duplicate");
    ASSERT_TRUE(waitUntil([&] { return focused() && editor->isAncestorOf(focused()); }, 2000))
        << "the editor takes the keyboard, not " << focusName();

    QWidget* text = editor->tableView()->entryCell(0)->findChild<QWidget*>("tfText");
    ASSERT_TRUE(text);
    // Counts the presses so that a tab order that never reaches the field ends in the message
    // below and not in an endless loop.
    for (int tabs = 0; tabs < 80 && focused() != text; ++tabs)
        press(Qt::Key_Tab);
    ASSERT_EQ(focused(), text) << "Tab never reached the entry's text; stopped at " << focusName();
    // Selecting everything first makes the typed text replace the template's text and not extend
    // it.
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text, "Typed by keys");
    press(Qt::Key_Return);
    // Return commits the field, and the editor's own record is what gets saved, so the test waits
    // for that and not for the text on screen.
    ASSERT_TRUE(waitUntil([&] { return editor->signature->entries[0].detailText == "Typed by keys"; }));

    press(Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return window->navigation()->topViewController() == list; }));
    // Leaving the editor is what saves: nothing was pressed to store the signature, yet it now
    // stands in the list.
    ASSERT_TRUE(waitUntil([&] { return lists().signatures.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return list->tableView->hasFocus(); }, 2000)) << "back on the list, focus is on " << focusName();
    EXPECT_EQ(lists().signatures[0].entries[0].detailText, "Typed by keys");

    // Walks up from the template row to the new signature. The focus condition ends the loop if
    // the table loses the keyboard, since further keys would then change nothing.
    while (list->tableView->selectedIndexPath() != IndexPath{0, 0} && focused() == list->tableView)
        press(Qt::Key_Up);
    ASSERT_EQ(list->tableView->selectedIndexPath(), (IndexPath{0, 0}));
    platform.alerts().setNextAnswer("Delete");
    press(Qt::Key_Delete);
    EXPECT_EQ(platform.alerts().last()->request.title, "Delete Signature?");
    // The deletion has to reach both the shown list and the account, and the two may finish at
    // different moments.
    ASSERT_TRUE(waitUntil([&] { return lists().signatures.empty() && backend.storedSignatures().empty(); }));
    EXPECT_TRUE(list->tableView->hasFocus()) << "after the deletion, focus is on " << focusName();
}

TEST_F(SignatureListTest, AFreshAccountOpensOnTheStarterTemplatesWithImagesFromTheBackend)
{
    const std::filesystem::path resources = std::filesystem::path(INKVANE_SOURCE_DIR) / "resources";
    // Seeded before the account exists, since the list reads the templates once, at its first
    // appearance.
    backend.server().seedStarterContent(resources);
    backend.signUp("gil@example.com");
    // The expected count comes from the same resources, so adding a starter template needs no
    // change here.
    openLoadedList(0, StarterContent::load(resources).templates().size());

    SignatureTableViewCell* first = cell({0, 1});
    ASSERT_TRUE(first);
    auto* preview = qobject_cast<RecordingWebPreview*>(first->wkWebView.data());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->html(), QString::fromStdString(HtmlGenerator::generateHtml(lists().templates[0])));
    // The images must be addressed through this backend's own public address, so the templates
    // were adapted when they were stored and do not point elsewhere.
    EXPECT_TRUE(preview->html().contains(QString::fromStdString(backend.server().publicUrl() + "/v0/b/")));
}

TEST_F(SignatureListTest, AFailedReadShowsOneAlertAndTheOtherListStillArrives)
{
    backend.signUp("bea@example.com");
    backend.makeAdministrator("bea@example.com");
    storeTemplate("Shared");
    // Changes the id on the client alone: the read of own signatures now asks for another
    // account's data and is refused, while templates do not depend on the id.
    FirebaseManager::shared().currentUser->id = "someone-else";
    openLoadedList(0, 1);
    // Expects exactly one alert for the one read that failed.
    ASSERT_TRUE(waitUntil([&] { return platform.alerts().presented().size() == 1; }));
    EXPECT_EQ(platform.alerts().last()->request.title, "Error Retrieving Signatures");
    EXPECT_FALSE(platform.alerts().last()->request.message.isEmpty());
    EXPECT_EQ(platform.alerts().last()->request.buttonTitles(), QStringList{"OK"});
}

TEST_F(SignatureListTest, RowActionsAreOfferedPerSectionAndRole)
{
    backend.signUp("cal@example.com");
    backend.makeAdministrator("cal@example.com");
    storeTemplate("Shared");
    storeSignature("Cal");
    openLoadedList(1, 1);
    EXPECT_EQ(titlesOf(list->trailingActions({0, 0})), (QStringList{"Delete", "Duplicate", "Templatize"}));
    // The order differs by section: Delete comes first for own signatures, Duplicate first for
    // templates.
    EXPECT_EQ(titlesOf(list->trailingActions({0, 1})), (QStringList{"Duplicate", "Delete"}));
    SignatureTableViewCell* own = cell({0, 0});
    ASSERT_TRUE(own);
    QStringList buttons;
    for (QPushButton* button : own->findChildren<QPushButton*>())
        buttons << button->text();
    // The buttons appear in the same order as the actions they were made from.
    EXPECT_EQ(buttons, (QStringList{"Delete", "Duplicate", "Templatize"}));

    // No reload follows, so the actions must be worked out from the current user at each call and
    // not kept from when the list was loaded.
    FirebaseManager::shared().currentUser->admin = false;
    EXPECT_EQ(titlesOf(list->trailingActions({0, 0})), (QStringList{"Delete", "Duplicate"}));
    EXPECT_EQ(titlesOf(list->trailingActions({0, 1})), QStringList{"Duplicate"});
    list->tableView->selectRow({0, 1});
    // The Delete key has to obey the same role check as the buttons, otherwise it would ask about
    // a template the user may not delete.
    QTest::keyClick(list->tableView, Qt::Key_Delete);
    QTest::qWait(50);
    EXPECT_TRUE(platform.alerts().presented().empty()) << "Delete is not offered on a template to other users";
    EXPECT_EQ(lists().templates.size(), 1u);
}

TEST_F(SignatureListTest, OpeningRowsAndNewSignatureHandTheEditorACopyAndTheList)
{
    backend.signUp("dee@example.com");
    const Signature own = storeSignature("Dee");
    openLoadedList(1, 0);
    // Three ways lead to the editor: a double click, Return on the selected row and the New
    // Signature action. The first two hand over the existing record under its own id.
    QTest::mouseDClick(cell({0, 0}), Qt::LeftButton);
    StandInEditor* editor = openedEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->signature);
    EXPECT_EQ(editor->signature->id, own.id);
    // The list makes itself the delegate, which is how it hears the result of a save.
    EXPECT_EQ(editor->delegate, list);
    window->navigation()->popViewController();
    ASSERT_TRUE(waitUntil([&] { return window->navigation()->topViewController() == list; }));

    list->tableView->selectRow({0, 0});
    QTest::keyClick(list->tableView, Qt::Key_Return);
    ASSERT_TRUE(openedEditor());
    window->navigation()->popViewController();
    ASSERT_TRUE(waitUntil([&] { return window->navigation()->topViewController() == list; }));

    window->findChild<QAction*>("actionNewSignature")->trigger();
    // Fetched again, since the editor from before was popped and its pointer must not be used any
    // more.
    editor = openedEditor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->signature) << "a brand-new signature";
    EXPECT_FALSE(window->findChild<QAction*>("actionNewSignature")->isEnabled()) << "the list is no longer on top";
}

TEST_F(SignatureListTest, ChoosingATemplateAsksFirstAndOpensACopyThatJoinsNothingYet)
{
    backend.signUp("eve@example.com");
    backend.makeAdministrator("eve@example.com");
    const Signature shared = storeTemplate("Shared");
    openLoadedList(0, 1);

    // The alert picks up this prepared answer when it is presented, so it has to be set before the
    // double click.
    platform.alerts().setNextAnswer("Cancel");
    QTest::mouseDClick(cell({0, 1}), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return platform.alerts().presented().size() == 1; }));
    const auto& alert = platform.alerts().last()->request;
    EXPECT_EQ(alert.title, "Duplicate");
    EXPECT_EQ(alert.message, "Duplicate this template and add it to your signatures?");
    EXPECT_EQ(alert.buttonTitles(), (QStringList{"OK", "Cancel"}));
    // After Cancel nothing should open, so the test waits a moment before it checks that the list
    // is still on top.
    QTest::qWait(50);
    EXPECT_EQ(window->navigation()->topViewController(), list);

    platform.alerts().setNextAnswer("OK");
    QTest::mouseDClick(cell({0, 1}), Qt::LeftButton);
    StandInEditor* editor = openedEditor();
    ASSERT_TRUE(editor && editor->signature);
    EXPECT_NE(editor->signature->id, shared.id);
    EXPECT_TRUE(editor->signature->isTemplateSignature);
    // Giving a copy the original's id and comparing the encoded texts covers all encoded fields at
    // once, with the id as the one permitted difference.
    Signature sameId = *editor->signature;
    sameId.id = shared.id;
    EXPECT_EQ(SignatureEncoder::toJsonText(sameId), SignatureEncoder::toJsonText(shared)) << "only the id differs";
    // Opening the copy does not add it to the list. That happens when it is saved.
    EXPECT_TRUE(lists().signatures.empty());
}

TEST_F(SignatureListTest, DuplicatingATemplateAddsTheCopyToYourSignaturesAtOnce)
{
    backend.signUp("fay@example.com");
    backend.makeAdministrator("fay@example.com");
    const Signature shared = storeTemplate("Shared");
    openLoadedList(0, 1);
    // Unlike opening a template, the row's Duplicate button does not ask first.
    QTest::mouseClick(cell({0, 1})->findChild<QPushButton*>("rowAction_Duplicate"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return lists().signatures.size() == 1; }));
    EXPECT_NE(lists().signatures[0].id, shared.id);
    // The copy keeps the template flag although it now belongs to the user's own signatures, so
    // the flag does not tell which list a record is in.
    EXPECT_TRUE(lists().signatures[0].isTemplateSignature);
    // At this point the copy lives on the device and not in the account.
    EXPECT_EQ(AppSettings::localSignatures().loadLocalSignatures().size(), 1u);
    EXPECT_TRUE(backend.storedSignatures().empty()) << "the copy reaches the account when the editor saves it";
    EXPECT_TRUE(cell({0, 0}));
}

TEST_F(SignatureListTest, DeletingOwnAndTemplateRowsUpdatesTheListsOrReportsTheFailure)
{
    backend.signUp("gus@example.com");
    backend.makeAdministrator("gus@example.com");
    storeTemplate("First template");
    const Signature second = storeTemplate("Second template");
    const Signature local = storeSignature("Kept locally");
    const Signature remoteOnly = storeSignature("Only in the account");
    // Just one of the two is on the device as well, so the deletion of the other shows that the
    // list is made up from more than the local store.
    AppSettings::localSignatures().upsertLocalSignature(local);
    openLoadedList(2, 2);

    // The order in which the account returns its records is not fixed, so the row is looked up by
    // id.
    const int remoteRow = lists().signatures[0].id == remoteOnly.id ? 0 : 1;
    QTest::mouseClick(cell({remoteRow, 0}), Qt::LeftButton);
    // Both keys must ask, and each round ends in Cancel, so the second key starts from an
    // unchanged list.
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        QTest::keyClick(list->tableView, key);
        const auto* question = platform.alerts().last();
        ASSERT_NE(question, nullptr) << "a typing key asks before deleting";
        EXPECT_EQ(question->request.title, "Delete Signature?");
        // The question names the signature by its entry's text, so a user can see which row is
        // meant.
        EXPECT_TRUE(question->request.message.contains("“Only in the account”")) << question->request.message.toStdString();
        EXPECT_EQ(question->request.buttonTitles(), (QStringList{"Cancel", "Delete"}));
        ASSERT_TRUE(platform.alerts().answer("Cancel"));
        QTest::qWait(50);
        EXPECT_EQ(lists().signatures.size(), 2u);
    }
    QTest::keyClick(list->tableView, Qt::Key_Delete);
    ASSERT_TRUE(platform.alerts().answer("Delete"));
    // The account and the list are awaited separately, as each is updated in its own time.
    ASSERT_TRUE(waitUntil([&] { return backend.storedSignatures().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return lists().signatures.size() == 1; }));
    EXPECT_EQ(lists().signatures[0].id, local.id) << "section 0 now shows the on-device list";

    // The row's own button and its menu (both run the row's action) ask
    // the same question as the keys.
    const int templateRow = lists().templates[0].id == second.id ? 0 : 1;
    list->tableView->performAction({templateRow, 1}, "Delete");
    QTest::qWait(50);
    EXPECT_EQ(lists().templates.size(), 2u) << "nothing is deleted before the answer";
    ASSERT_NE(platform.alerts().last(), nullptr);
    EXPECT_EQ(platform.alerts().last()->request.title, "Delete Template?");
    EXPECT_EQ(platform.alerts().last()->request.buttonTitles(), (QStringList{"Cancel", "Delete"}));
    ASSERT_TRUE(platform.alerts().answer("Delete"));
    ASSERT_TRUE(waitUntil([&] { return lists().templates.size() == 1; }));
    EXPECT_NE(lists().templates[0].id, second.id);

    // With another id on the client, the server refuses the deletion, which provides the failure
    // case.
    FirebaseManager::shared().currentUser->id = "someone-else";
    list->tableView->performAction({0, 0}, "Delete");
    EXPECT_EQ(platform.alerts().last()->request.title, "Delete Signature?");
    ASSERT_TRUE(platform.alerts().answer("Delete"));
    // The question was the last alert until now, so waiting for the title to change tells when the
    // error has arrived.
    ASSERT_TRUE(waitUntil([&] { return platform.alerts().last()->request.title == "Error Deleting Signature"; }));
    // A refused deletion must leave the row where it is.
    EXPECT_EQ(lists().signatures.size(), 1u);
}

TEST_F(SignatureListTest, TemplatizePublishesForAdministratorsAndTitlesTheAlertWithARefusal)
{
    backend.signUp("hal@example.com");
    backend.makeAdministrator("hal@example.com");
    const Signature own = storeSignature("Hal");
    openLoadedList(1, 0);
    // Ctrl+T acts on the selected row, so the click that selects it is needed first.
    QTest::mouseClick(cell({0, 0}), Qt::LeftButton);
    QTest::keyClick(list->tableView, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return lists().templates.size() == 1; }));
    // Publishing keeps the id, unlike duplicating, so the template and the signature it came from
    // can be matched.
    EXPECT_EQ(lists().templates[0].id, own.id);

    // Closes the first user's window and empties the lists before the next sign-up, so the counts
    // awaited below can only come from a fresh read.
    window.reset();
    lists().signatures.clear();
    lists().templates.clear();
    backend.signUp("ida@example.com");
    storeSignature("Ida");
    openLoadedList(1, 1);
    // Raises the role in the client alone. The action is then offered, but the server still knows
    // an ordinary user and refuses the write.
    FirebaseManager::shared().currentUser->admin = true;
    list->tableView->performAction({0, 0}, "Templatize");
    ASSERT_TRUE(waitUntil([&] { return !platform.alerts().presented().empty(); }));
    // A refusal's text is used as the title and the message stays empty.
    EXPECT_EQ(platform.alerts().last()->request.title, "Missing or insufficient permissions.");
    EXPECT_TRUE(platform.alerts().last()->request.message.isEmpty());
    EXPECT_EQ(lists().templates.size(), 1u);
    bool read = false;
    // Reads the templates from the server again, because the list on screen alone would not show
    // whether the refused one was stored. If an assertion in the callback fails, `read` stays
    // false and the wait below fails too.
    FirebaseManager::shared().getTemplateSignatures([&](auto templates, auto) {
        ASSERT_TRUE(templates);
        ASSERT_EQ(templates->size(), 1u) << "the refused template was stored";
        EXPECT_EQ((*templates)[0].id, own.id);
        read = true;
    });
    EXPECT_TRUE(waitUntil([&] { return read; }));
}

TEST_F(SignatureListTest, SaveReportsRefreshFromTheDeviceOrOfferToReopen)
{
    backend.signUp("jo@example.com");
    openLoadedList(0, 0);
    const Signature edited = sample("Jo");
    // Called directly, as the editor would do after a save without error. The signature was never
    // stored before, so this call alone has to bring it into the list and onto the device.
    list->signatureSaveDidFinish(edited, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return lists().signatures.size() == 1; }));
    EXPECT_EQ(lists().signatures[0].id, edited.id);
    EXPECT_EQ(AppSettings::localSignatures().loadLocalSignatures().size(), 1u);

    // The same report with an error: the error's text is placed between the two halves of the
    // alert's sentence.
    list->signatureSaveDidFinish(edited, CloudError::local("UNAVAILABLE", "The network is down"));
    ASSERT_TRUE(waitUntil([&] { return !platform.alerts().presented().empty(); }));
    const auto& alert = platform.alerts().last()->request;
    EXPECT_EQ(alert.title, "Error");
    EXPECT_EQ(alert.message, "There was an error:The network is down saving your signature.");
    EXPECT_EQ(alert.buttonTitles(), (QStringList{"OK", "Reopen"}));
    platform.alerts().answer("Reopen");
    StandInEditor* editor = openedEditor();
    ASSERT_TRUE(editor && editor->signature);
    // Reopen hands back the signature whose save failed, so the user's edits are not lost.
    EXPECT_EQ(editor->signature->id, edited.id);
}

TEST_F(SignatureListTest, ImportFromTheMenuOrByDropAsksBeforeReplacingAndNamesWhatIsWrong)
{
    backend.signUp("kim@example.com");
    Signature original = sample("Kim");
    AppSettings::localSignatures().upsertLocalSignature(original);
    AppSettings::localSignatures().upsertLocalSignature(sample("Other"));
    // Both come from the device: nothing has been stored in this account.
    openLoadedList(2, 0);
    // Keeps the id and changes the text, which is what makes the import a conflict with an
    // existing row.
    Signature changed = original;
    changed.entries[0].detailText = "Kim, changed";
    const QString good = writeFile("good.json", QByteArray::fromStdString(SignatureEncoder::toJsonText(changed, true)));
    // The file name must be given to the scripted dialog before the action runs, because the
    // action asks for it at once.
    const auto importFile = [&](const QString& file) {
        platform.fileDialogs().setNextFileName(file);
        window->findChild<QAction*>("actionImportJson")->trigger();
    };

    importFile(good);
    const auto* question = platform.alerts().last();
    ASSERT_NE(question, nullptr) << "the file's id is in the list already";
    EXPECT_EQ(question->request.title, "Replace “Kim, changed”?");
    EXPECT_EQ(question->request.buttonTitles(), (QStringList{"Replace", "Keep Both", "Cancel"}));
    ASSERT_TRUE(platform.alerts().answer("Cancel"));
    QTest::qWait(50);
    // Cancel must leave the stored record as it was, so the device is checked and not just the
    // list.
    EXPECT_EQ(AppSettings::localSignatures().loadLocalSignatures()[0].entries[0].detailText, "Kim");

    importFile(good);
    ASSERT_TRUE(platform.alerts().answer("Replace"));
    ASSERT_TRUE(waitUntil([&] { return lists().signatures.size() == 2 && lists().signatures[0].entries[0].detailText == "Kim, changed"; }));
    EXPECT_EQ(lists().signatures[0].id, original.id) << "replaced in place";
    EXPECT_TRUE(platform.fileDialogs().requests().back().filter.contains("*.json"));

    importFile(good);
    ASSERT_TRUE(platform.alerts().answer("Keep Both"));
    ASSERT_TRUE(waitUntil([&] { return lists().signatures.size() == 3; }));
    // The kept copy is appended as the third entry under a new id, since two records with one id
    // could not be told apart.
    EXPECT_NE(lists().signatures[2].id, original.id);
    EXPECT_EQ(lists().signatures[2].entries[0].detailText, "Kim, changed");

    const std::size_t alerts = platform.alerts().presented().size();
    // With no file name prepared the dialog reports a cancel, which must end quietly.
    window->findChild<QAction*>("actionImportJson")->trigger();  // cancelled
    EXPECT_EQ(platform.alerts().presented().size(), alerts);

    // Valid JSON, but the id is a number where text is expected, so the failure comes from the
    // decoder and not from the parser.
    const QString bad = writeFile("bad.json", "{\"id\": 12}");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(bad)});
    // A drop is possible only after the drag has been accepted, and an item view receives both
    // events on its viewport. sendEvent delivers them directly, without the event loop.
    QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->tableView->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->tableView->viewport(), &drop);
    ASSERT_TRUE(waitUntil([&] { return platform.alerts().presented().size() > alerts; }));
    EXPECT_EQ(platform.alerts().last()->request.title, "Error");
    const QString message = platform.alerts().last()->request.message;
    EXPECT_TRUE(message.startsWith("Json file was not properly formatted")) << message.toStdString();
    EXPECT_TRUE(message.contains("id")) << "the decoder names the key: " << message.toStdString();
    // A file that cannot be read adds nothing: the three signatures from before are still there.
    EXPECT_EQ(lists().signatures.size(), 3u);
}

// An import is stored in the account as a save is, so it is there after a
// restart; a signature kept only in the account is not overwritten without
// the question either.
TEST_F(SignatureListTest, AnImportIsStoredInTheAccountAndAsksAgainstTheWholeList)
{
    backend.signUp("kit@example.com");
    const Signature accountOnly = storeSignature("Kit");
    // States the premise: the device has no copy, so the conflict can be found just by looking
    // through the list that came from the account.
    ASSERT_TRUE(AppSettings::localSignatures().loadLocalSignatures().empty());
    openLoadedList(1, 0);
    // Looks up what the account holds under an id. An empty result means no such record, so
    // comparing it with a text also fails when the record is absent.
    const auto storedText = [&](const std::string& id) -> std::optional<std::string> {
        for (const Signature& stored : backend.storedSignatures()) {
            if (stored.id == id)
                return stored.entries.at(0).detailText;
        }
        return std::nullopt;
    };

    Signature changed = accountOnly;
    changed.entries[0].detailText = "Kit, changed";
    list->documentsPicked(
        {QUrl::fromLocalFile(writeFile("kit.json", QByteArray::fromStdString(SignatureEncoder::toJsonText(changed, true))))});
    ASSERT_NE(platform.alerts().last(), nullptr) << "the id is in the account's list";
    EXPECT_EQ(platform.alerts().last()->request.title, "Replace “Kit, changed”?");
    ASSERT_TRUE(platform.alerts().answer("Keep Both"));
    // Keep Both must add a second record to the account, not only to the list on screen.
    ASSERT_TRUE(waitUntil([&] { return backend.storedSignatures().size() == 2; }));
    EXPECT_EQ(storedText(accountOnly.id), "Kit") << "the account's copy is kept";

    // A new id conflicts with nothing, so this import goes through without a question.
    const Signature fresh = sample("Kit, imported");
    list->documentsPicked(
        {QUrl::fromLocalFile(writeFile("new.json", QByteArray::fromStdString(SignatureEncoder::toJsonText(fresh, true))))});
    ASSERT_TRUE(waitUntil([&] { return storedText(fresh.id) == "Kit, imported"; }));

    // Imitates a restart: the window and the lists are gone and everything is read again. The
    // three expected are the original, the kept copy and the fresh import.
    window.reset();
    lists().signatures.clear();
    openLoadedList(3, 0);
    EXPECT_EQ(platform.alerts().openCount(), 0) << platform.alerts().titles().join(", ").toStdString();
}

// Sets compare without regard to order, which may differ between two reads of the same signatures.
std::set<std::string> idsOf(const std::vector<Signature>& signatures)
{
    std::set<std::string> ids;
    for (const Signature& signature : signatures)
        ids.insert(signature.id);
    return ids;
}

// Two people take turns on one computer: neither sees nor changes the
// other's signatures, each gets the server's templates, and what one made
// here and never saved to the account is back at the next sign-in.
TEST_F(SignatureListTest, AccountsUsedOneAfterAnotherKeepTheirOwnSignaturesAndGetTheTemplates)
{
    backend.signUp("ann@example.com");
    backend.makeAdministrator("ann@example.com");
    const Signature shared = storeTemplate("Shared");
    const Signature annSaved = storeSignature("Ann saved");
    openLoadedList(1, 1);
    // The duplicate stays on this device, so Ann's ids now cover one signature saved to the
    // account and one that is not.
    list->tableView->performAction({0, 0}, "Duplicate");
    ASSERT_TRUE(waitUntil([&] { return lists().signatures.size() == 2; }));
    const std::set<std::string> annIds = idsOf(lists().signatures);

    // Fills in whichever of the two account sheets is open, as both share the same base type. The
    // e-mail field is cleared first because typing adds to what is there. Ann comes back through
    // here too, so the password has to be the one her account was created with.
    const auto enter = [&](AuthViewController* sheet, const char* email) {
        ASSERT_TRUE(sheet);
        sheet->tfEmail->clear();
        QTest::keyClicks(sheet->tfEmail, email);
        QTest::keyClicks(sheet->tfPassword, "secret-password");
        QTest::mouseClick(sheet->bSignUpSignIn, Qt::LeftButton);
        // Searches for the base type, so it waits until neither a sign-in nor a sign-up sheet is
        // left.
        ASSERT_TRUE(waitUntil([&] { return !window->findChild<AuthViewController*>(); }, 10000))
            << platform.alerts().titles().join(", ").toStdString();
    };
    // Ann signs out from the account menu; Bob, new here, switches the
    // sign-in that is offered to a sign-up.
    window->findChild<QAction*>("actionAccountInformation")->trigger();
    auto* menu = shownScreen<AccountViewController>(window.get());
    ASSERT_TRUE(menu);
    // Item views handle the mouse on their viewport, so the click goes there, at the centre of the
    // row. The row is picked by position and shifts if entries are added above it.
    QListWidget* rows = menu->tableView;
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(4)).center());  // Sign Out
    auto* signIn = shownScreen<SignInViewController>(window.get(), 10000);
    ASSERT_TRUE(signIn);
    QTest::mouseClick(signIn->bSwitchSignInSignUp, Qt::LeftButton);
    enter(shownScreen<SignUpViewController>(window.get(), 10000), "bob@example.com");
    ASSERT_TRUE(waitUntil([&] { return lists().templates.size() == 1 && overlayIsFree(); }))
        << "a new account gets the templates too";
    EXPECT_TRUE(lists().signatures.empty()) << "nothing of Ann's";
    list->tableView->performAction({0, 1}, "Duplicate");
    // Bob's copy is made while he is signed in and is not saved to his account, so it could turn
    // up for Ann if the device store were not kept apart by user.
    ASSERT_TRUE(waitUntil([&] { return lists().signatures.size() == 1; }));
    const std::string bobCopy = lists().signatures[0].id;
    EXPECT_EQ(annIds.count(bobCopy), 0u);

    SignOut::byUser();
    enter(shownScreen<SignInViewController>(window.get(), 10000), "ann@example.com");
    // Equal sets prove both halves at once: Ann's unsaved duplicate has returned and Bob's copy is
    // not among her signatures.
    ASSERT_TRUE(waitUntil([&] { return idsOf(lists().signatures) == annIds && overlayIsFree(); }))
        << lists().signatures.size() << " signatures: Ann's unsaved duplicate comes back, Bob's copy does not";
    EXPECT_EQ(lists().templates.size(), 1u);
    EXPECT_EQ(backend.storedSignatures().size(), 1u) << "nothing of Bob's reached Ann's account";
    EXPECT_EQ(platform.alerts().openCount(), 0) << platform.alerts().titles().join(", ").toStdString();
}

// A second computer has none of the account's signatures on its disk: a
// duplicate, an import or a save there never hides the account's others.
TEST_F(SignatureListTest, OnAnotherComputerDuplicatesImportsAndSavesKeepTheAccountsSignatures)
{
    backend.signUp("cy@example.com");
    const Signature first = storeSignature("Cy one");
    storeSignature("Cy two");
    // Both arrive from the account while nothing is on the device. Each step below then creates a
    // first or further local record, which must add to these two and not replace them.
    openLoadedList(2, 0);

    list->tableView->performAction({0, 0}, "Duplicate");
    ASSERT_TRUE(waitUntil([&] { return lists().signatures.size() == 3; }));
    list->documentsPicked({QUrl::fromLocalFile(
        writeFile("cy.json", QByteArray::fromStdString(SignatureEncoder::toJsonText(sample("Cy imported"), true))))});
    // The list has four: two from the account, the duplicate and the import. The account has
    // three, because an import is stored there at once and a duplicate is not.
    ASSERT_TRUE(waitUntil([&] { return lists().signatures.size() == 4 && backend.storedSignatures().size() == 3; }));
    Signature edited = first;
    edited.entries[0].detailText = "Cy, edited";
    // The edited record has a known id, so it must replace its entry and the count must stay at
    // four.
    list->signatureSaveDidFinish(edited, std::nullopt);
    QTest::qWait(50);
    ASSERT_EQ(lists().signatures.size(), 4u);
    // The position is looked up by id, as the order is not fixed. value() throws if the signature
    // has gone, so that case does not pass unnoticed.
    EXPECT_EQ(lists().signatures[LocalSignatureStore::indexOfSignature(lists().signatures, edited).value()]
                  .entries[0].detailText, "Cy, edited");
}

// A deleted signature would stay in the mail client, imposed again at every
// start: deleting asks whether its installed copies go too.
TEST_F(SignatureListTest, DeletingAnInstalledSignatureAsksWhetherItsInstalledCopiesGoToo)
{
    ThunderbirdHome home;
    backend.signUp("ada@example.com");
    const Signature uninstalled = storeSignature("Ada at home");
    const Signature kept = storeSignature("Ada at work");
    // Installed before the list opens, under two identities, so that each signature has its own
    // copy to keep or remove.
    home.install(uninstalled, "id1", "ada@example.com");
    home.install(kept, "id2", "ada@work.example");
    openLoadedList(2, 0);
    // Works while the list holds exactly these two signatures, as it takes row 1 for whatever is
    // not in row 0.
    const auto rowOf = [](const Signature& signature) {
        return lists().signatures[0].id == signature.id ? 0 : 1;
    };

    list->tableView->performAction({rowOf(uninstalled), 0}, "Delete");
    const auto* question = platform.alerts().last();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->request.title, "Delete Signature?");
    // The question names the mail client and the identity, so the user knows which copies are
    // meant. The extra button appears because there are any.
    EXPECT_TRUE(question->request.message.contains("Thunderbird (ada@example.com)")) << question->request.message.toStdString();
    EXPECT_EQ(question->request.buttonTitles(), (QStringList{"Cancel", "Delete Only", "Delete and Uninstall"}));
    ASSERT_TRUE(platform.alerts().answer("Delete and Uninstall"));
    ASSERT_TRUE(waitUntil([&] { return backend.storedSignatures().size() == 1; }));
    EXPECT_FALSE(home.installedText("id1")) << "the identity has its old signature back";
    // The record of the installation must go along with the copy, or a later start would try to
    // refresh something that no longer exists.
    EXPECT_TRUE(SignatureInstallations().of(uninstalled.id).empty());

    ASSERT_TRUE(waitUntil([&] { return lists().signatures.size() <= 1; }));
    // Sets the list to exactly the remaining signature, so that row 0 is certain for the second
    // half. Writing to the shared list does not update the table by itself, hence the reload.
    lists().signatures = {kept};
    list->tableView->reloadData();
    list->tableView->performAction({0, 0}, "Delete");
    ASSERT_TRUE(platform.alerts().answer("Delete Only"));
    ASSERT_TRUE(waitUntil([&] { return backend.storedSignatures().empty(); }));
    // Delete Only leaves the text in the mail client but drops the record of it, so the copy is
    // from now on the user's own affair.
    EXPECT_TRUE(home.installedText("id2")) << "the copy stays where it is";
    EXPECT_TRUE(SignatureInstallations().of(kept.id).empty()) << "and nothing tries to update it";
    EXPECT_EQ(platform.alerts().openCount(), 0) << platform.alerts().titles().join(", ").toStdString();
}

// The company signature installed in a mail client follows the
// administrator's template and the member's details at the next start.
TEST_F(SignatureListTest, TheNextStartRefreshesTheInstalledCompanySignature)
{
    ServerOptions options;
    options.dataDirectory = backend.dataDirectory();
    // A second server object on the backend's data directory, used to prepare data that a client
    // could not write itself.
    ServerContext server(options);
    const auto publish = [&](const std::string& text) {
        Signature design = sample(text);
        // The fixed id makes the second call overwrite the first design, as an administrator's
        // edit would, while the company setting keeps pointing to it.
        design.id = "T-COMPANY";
        design.isTemplateSignature = true;
        DocumentWrite write;
        write.name = DocumentName::parse("signatureTemplates/T-COMPANY");
        write.fields = FirestoreValueCodec::toFields(nlohmann::json::parse(SignatureEncoder::toJsonText(design, false)));
        server.documents.commit({write}, [](auto&, auto&, auto*, auto*) {}, 1);
        return design;
    };
    const Signature first = publish("{{Name}}, {{Job Title}}");
    AdminTasks(server).setCompanySignature("T-COMPANY");
    // The keys have to match the placeholders in the design, and the values those imported for
    // this member below.
    const FieldValues details = {{"Name", "Ada"}, {"Job Title", "Analyst"}};
    ThunderbirdHome home;
    backend.signUp("ada@example.com");
    // The address ties the row to the account signed up above. The first line of the text holds
    // the column names.
    server.people.import(PeopleCsv::parse("E-mail,Name,Job Title\nada@example.com,Ada,Analyst\n", "people.csv"));
    FirebaseManager::shared().currentUser.reset();  // as at a start, read again
    // What an earlier start installed.
    home.install(CompanySignature::forMember(first, details), "id1", "ada@example.com");
    // Confirms the starting point, so that the change seen later is due to the start and not to
    // the installation.
    ASSERT_NE(home.installedText("id1").value_or("").find("Ada, Analyst"), std::string::npos);

    publish("{{Name}} ({{Job Title}})");
    openLoadedList(0, 1);
    // With Ada's details, "{{Name}} ({{Job Title}})" becomes "Ada (Analyst)". The refresh runs
    // after the list has loaded, so it is waited for.
    EXPECT_TRUE(waitUntil([&] { return home.installedText("id1").value_or("").find("Ada (Analyst)") != std::string::npos; }))
        << home.installedText("id1").value_or("");
    // The refresh happens without asking or reporting anything to the user.
    EXPECT_EQ(platform.alerts().openCount(), 0);
}

// An id that cannot name a document would make a signature that can never
// be saved to the account: it gets a new one, and the user is told.
TEST_F(SignatureListTest, ImportedIdsThatCannotNameADocumentAreReplaced)
{
    backend.signUp("lea@example.com");
    openLoadedList(0, 0);
    // Four ids that cannot name a document: empty, a single dot, one containing the path
    // separator, and one a single byte over the limit.
    const std::string badIds[] = {"", ".", "a/b", std::string(FirebaseManager::maxDocumentIdBytes + 1, 'z')};
    for (const std::string& id : badIds) {
        Signature odd = sample("Lea");
        odd.id = id;
        const QString file = writeFile("odd.json", QByteArray::fromStdString(SignatureEncoder::toJsonText(odd, true)));
        const std::size_t before = lists().signatures.size();
        list->documentsPicked({QUrl::fromLocalFile(file)});
        // Each round must add one signature, counted from the size before it. The message cuts the
        // id to 20 characters because the last one is very long.
        ASSERT_TRUE(waitUntil([&] { return lists().signatures.size() == before + 1; })) << id.substr(0, 20);
        EXPECT_TRUE(FirebaseManager::isValidDocumentId(lists().signatures.back().id));
        EXPECT_EQ(lists().signatures.back().entries[0].detailText, "Lea");
        ASSERT_NE(platform.alerts().last(), nullptr);
        EXPECT_EQ(platform.alerts().last()->request.title, "Signature Imported");
        EXPECT_TRUE(platform.alerts().last()->request.message.contains("given a new one"));
        // Closes the notice, so the next round starts without an open alert.
        platform.alerts().answer("OK");
    }
}

// A record that reached the device with such an id before can still be
// deleted: it was never in the account.
TEST_F(SignatureListTest, ASignatureWhoseIdNamesNoDocumentIsDeletedFromTheDevice)
{
    backend.signUp("max@example.com");
    Signature odd = sample("Max");
    odd.id = "a/b";
    // Puts the record straight into the device store, as importing would have replaced the id.
    AppSettings::localSignatures().upsertLocalSignature(odd);
    openLoadedList(1, 0);

    ASSERT_TRUE(list->tableView->performAction({0, 0}, "Delete"));
    ASSERT_TRUE(platform.alerts().answer("Delete"));

    // The account is not asked to delete, as an id containing a slash names no document there. The
    // device store alone decides when the deletion is done.
    ASSERT_TRUE(waitUntil([&] { return AppSettings::localSignatures().loadLocalSignatures().empty(); }));
    EXPECT_TRUE(lists().signatures.empty());
    EXPECT_EQ(platform.alerts().presented().size(), 1u) << "the question, and no error";
}

TEST_F(SignatureListTest, ALongListKeepsWebPagesOnlyForTheRowsInView)
{
    backend.signUp("max@example.com");
    openLoadedList(0, 0);
    // The rows are placed in the shared list directly, so no records have to be stored in the
    // account for this.
    for (int i = 0; i < 200; ++i)
        lists().signatures.push_back(sample("Row " + std::to_string(i)));
    list->tableView->reloadData();
    QScrollBar* scroll = list->tableView->verticalScrollBar();
    // One is added for a row that is partly visible. A viewport 600 high gives 600 / 150 + 1 = 5,
    // and the check below then permits 8 previews.
    const int rowsInView = list->tableView->viewport()->height() / PreviewTableView::rowHeight + 1;
    // Goes through the list page by page, so that all rows come into view at some time and a
    // preview kept for each would show up in the count.
    for (int value = 0; value <= scroll->maximum(); value += scroll->pageStep())
        scroll->setValue(value);
    // Steps of a page need not end exactly at the maximum, so the last position is set explicitly.
    scroll->setValue(scroll->maximum());
    EXPECT_LE(platform.webPreviews().size(), rowsInView + 3);
    SignatureTableViewCell* last = cell({199, 0});
    ASSERT_TRUE(last);
    // With so few previews for 200 rows, the last row must still show its own signature and not
    // what an earlier row left behind.
    EXPECT_EQ(qobject_cast<RecordingWebPreview*>(last->wkWebView.data())->html(),
              QString::fromStdString(HtmlGenerator::generateHtml(lists().signatures[199])));
}

#include "SignatureListTest.moc"
