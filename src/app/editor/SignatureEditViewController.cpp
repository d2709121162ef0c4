/*
 * Runs the signature editor: a form beside a live preview, with saving, exporting and installing
 * built around one working copy, signature. Finished edits and picker choices change that copy and
 * go through saveAndRefresh, which updates the preview and the shared list and arms a delayed
 * device write. The account is written separately, by Save, by exports and on leaving. A formatted
 * copy is taken from the preview itself, so it waits until the preview reports the newest HTML.
 * Answers that arrive later check a QPointer first, because the screen may be gone by then.
 */
#include "app/editor/SignatureEditViewController.h"

#include "app/editor/ColorText.h"
#include "app/editor/CompatibilityNotice.h"
#include "app/editor/CompatibilityViewController.h"
#include "app/editor/EditorStyle.h"
#include "app/editor/FormTextField.h"
#include "app/editor/HelpSheet.h"
#include "app/editor/InstalledLocationsView.h"
#include "app/editor/SaveStatusLine.h"
#include "app/editor/Section1HeaderTableViewCell.h"
#include "app/editor/SignatureEntryTableViewCell.h"
#include "app/editor/SignatureExporter.h"
#include "app/editor/SignatureFormView.h"
#include "app/editor/SignatureHeaderTableViewCell.h"
#include "app/editor/SignatureInstallFlow.h"
#include "app/editor/UnreachableImagesNotice.h"
#include "app/kit/AppSettings.h"
#include "app/kit/CustomAlertController.h"
#include "app/kit/ScreenFactory.h"
#include "app/list/SignatureEditViewControllerDelegate.h"
#include "app/pickers/ColorPickerViewController.h"
#include "app/pickers/GoogleFontsViewController.h"
#include "app/pickers/ImagePickerManager.h"
#include "app/shell/RatingOffer.h"
#include "cloud/FirebaseApp.h"
#include "cloud/FirebaseImageManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/FirebaseStorageService.h"
#include "core/AppConfig.h"
#include "model/SignatureLists.h"
#include "platform/AlertPresenter.h"
#include "platform/Platform.h"
#include "platform/WebPreview.h"
#include "render/HtmlGenerator.h"

#include <QAction>
#include <QEvent>
#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QSettings>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace inkvane {
namespace {

// Written in viewWillDisappear and read in restoreSplitter. Under another name the stored layouts
// would no longer be found and the splitter would open at its built-in sizes.
const QString splitterStateKey = QStringLiteral("SignatureEditor/splitterState");

}  // namespace

// The members created in the initializer list must exist before buildView runs, which puts the
// form into the splitter and connects the list of installed copies to installFlow_. The form
// starts without a parent and gets one from the splitter.
SignatureEditViewController::SignatureEditViewController(QWidget* parent)
    : ViewController(parent)
    , tableView_(new SignatureFormView)
    , previewSettleTimer_(new QTimer(this))
    , previewPatienceTimer_(new QTimer(this))
    , deviceWriteTimer_(new QTimer(this))
    , exporter_(std::make_unique<SignatureExporter>(this))
    , installFlow_(new SignatureInstallFlow(this))
{
    setObjectName(QStringLiteral("SignatureEditViewController"));
    // One-shot and restarted by each saved edit, so a run of edits closer together than the
    // interval can end in a single write. A finished page load may write sooner.
    deviceWriteTimer_->setSingleShot(true);
    deviceWriteTimer_->setInterval(deviceWriteDelayMilliseconds);
    connect(deviceWriteTimer_, &QTimer::timeout, this, &SignatureEditViewController::writeToDevice);
    // Zoom and position are set a little after a load rather than in the load handler; another
    // load within the interval starts the wait again.
    previewSettleTimer_->setSingleShot(true);
    previewSettleTimer_->setInterval(previewSettleMilliseconds);
    connect(previewSettleTimer_, &QTimer::timeout, this, [this] {
        wkSignaturePreview_->setZoomFactor(previewZoom);
        wkSignaturePreview_->scrollToTopLeft();
    });
    // Limits how long a requested formatted copy waits for the preview. It runs only while such a
    // copy is pending.
    previewPatienceTimer_->setSingleShot(true);
    previewPatienceTimer_->setInterval(previewPatienceMilliseconds);
    connect(previewPatienceTimer_, &QTimer::timeout, this, &SignatureEditViewController::giveUpFormattedCopy);
    connect(installFlow_, &SignatureInstallFlow::installationsChanged, this,
            &SignatureEditViewController::showInstallations);
    buildView();
    buildBarActions();
}

SignatureEditViewController::~SignatureEditViewController()
{
    // Catches a change whose timer has not fired yet. If viewWillDisappear has already written,
    // the pending flag is clear and this does nothing.
    writeToDevice();
}

void SignatureEditViewController::buildView()
{
    tableView_->setStyleSheet(EditorStyle::styleSheet());
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("editorSplitter"));
    splitter_->setHandleWidth(1);
    // Neither pane can be dragged down to nothing, so the form and the preview both stay
    // reachable.
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(tableView_);
    splitter_->addWidget(buildSidePane());
    // A narrower window takes its width from the preview first: the form
    // keeps what its rows need.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    // Starting widths only; restoreSplitter replaces them when a layout was stored earlier.
    splitter_->setSizes({720, 480});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
}

// The preview above, and below it, while one is open, the picker that
// changes the signature, so the preview is seen following every choice.
QWidget* SignatureEditViewController::buildSidePane()
{
    // Created without a parent because the caller adds it to the outer splitter, which takes
    // ownership.
    sidePane_ = new QSplitter(Qt::Vertical);
    sidePane_->setObjectName(QStringLiteral("sidePane"));
    sidePane_->setHandleWidth(1);
    sidePane_->setChildrenCollapsible(false);
    sidePane_->addWidget(buildPreviewPane());
    pickerArea_ = new QWidget;
    pickerArea_->setObjectName(QStringLiteral("vPickerArea"));
    auto* pickerLayout = new QVBoxLayout(pickerArea_);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    // An explicit hide keeps the empty area from appearing together with the rest of the screen; a
    // child that was not hidden is shown with its parent.
    pickerArea_->hide();
    // Showing or hiding the area is what signals that a picker has opened or closed; eventFilter
    // does the rest.
    pickerArea_->installEventFilter(this);
    sidePane_->addWidget(pickerArea_);
    sidePane_->setStretchFactor(0, 1);
    return sidePane_;
}

// While a picker is open the form waits for it, as it would for a sheet,
// and the preview gives the picker the room it asks for.
bool SignatureEditViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pickerArea_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        const bool open = event->type() == QEvent::Show;
        // Show and Hide are handled as a pair, so the form is enabled again however the picker
        // goes away, provided the area is hidden.
        tableView_->setEnabled(!open);
        if (open) {
            const int total = sidePane_->height();
            // The picker gets the height it asks for unless that would squeeze the preview below
            // its minimum. If the minimum were 300, a picker asking for 700 in a pane 900 high
            // would get 600, leaving 300 for the preview.
            const int picker = std::min(pickerArea_->sizeHint().height(), total - minimumPreviewHeight);
            sidePane_->setSizes({total - picker, picker});
        }
    }
    // The event is only observed, so it goes on to the base class and the area itself still
    // handles it.
    return ViewController::eventFilter(watched, event);
}

QWidget* SignatureEditViewController::buildPreviewPane()
{
    auto* container = new QWidget;
    container->setObjectName(QStringLiteral("vWebViewContainer"));
    container->setMinimumWidth(320);
    // A plain child widget does not paint its own background by default; without this the white
    // set in the palette below would not show.
    container->setAutoFillBackground(true);
    QPalette white = container->palette();
    white.setColor(QPalette::Window, Qt::white);
    container->setPalette(white);
    wkSignaturePreview_ = Platform::createWebPreview(container);
    wkSignaturePreview_->setObjectName(QStringLiteral("wkSignaturePreview"));
    wkSignaturePreview_->setAccessibleName(tr("Preview of the signature being edited"));
    wkSignaturePreview_->setZoomFactor(previewZoom);
    compatibilityNotice_ = new CompatibilityNotice(container);
    installedLocations_ = new InstalledLocationsView(container);
    saveStatus_ = new SaveStatusLine(container);
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(1, 0, 0, 0);
    layout->setSpacing(0);
    // Only the preview has a stretch factor, so the notice, the save status and the installed
    // copies take the height they need and the preview gets the rest.
    layout->addWidget(wkSignaturePreview_, 1);
    layout->addWidget(compatibilityNotice_);
    layout->addWidget(saveStatus_);
    layout->addWidget(installedLocations_);
    // A fresh load and an update in place arrive as separate signals. Both end in
    // previewShowsNewest, but only a load resets the zoom and the scroll position.
    connect(wkSignaturePreview_, &WebPreview::loadFinished, this,
            &SignatureEditViewController::previewDidFinishLoading);
    connect(wkSignaturePreview_, &WebPreview::updatedInPlace, this,
            &SignatureEditViewController::previewShowsNewest);
    connect(compatibilityNotice_, &CompatibilityNotice::detailsRequested, this,
            &SignatureEditViewController::showCompatibility);
    // Removal goes straight to the install flow. The list is not changed here; it is filled again
    // when the flow emits installationsChanged.
    connect(installedLocations_, &InstalledLocationsView::removeRequested, installFlow_,
            &SignatureInstallFlow::uninstall);
    return container;
}

void SignatureEditViewController::buildBarActions()
{
    auto* exportAction = new QAction(tr("Export…"), this);
    exportAction->setObjectName(QStringLiteral("actionCopyToClipboard"));
    exportAction->setToolTip(tr("Copy the signature or export it as JSON"));
    connect(exportAction, &QAction::triggered, this, &SignatureEditViewController::actionCopyToClipboard);
    auto* helpAction = new QAction(tr("Help"), this);
    helpAction->setObjectName(QStringLiteral("actionUsingHTMLInfo"));
    helpAction->setToolTip(tr("How to use the signature in your mail program"));
    connect(helpAction, &QAction::triggered, this, &SignatureEditViewController::actionUsingHTMLInfo);
    auto* saveAction = new QAction(tr("Save"), this);
    saveAction->setObjectName(QStringLiteral("bSave"));
    saveAction->setShortcut(QKeySequence::Save);
    // The shortcut works while the focus is anywhere inside this screen. That context depends on
    // the action belonging to the widget, which is why addAction is called below as well as
    // setTrailingBarActions.
    saveAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    saveAction->setToolTip(tr("Save (%1)").arg(QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText)));
    connect(saveAction, &QAction::triggered, this, [this] {
        // A shortcut does not take the focus from a text field, so the typed text is committed
        // first. The account and the installed copies then receive the same, current working copy.
        commitPendingEdit();
        actionSaveSignature();
        storeInAccount();
        refreshInstalledCopies();
    });
    addAction(saveAction);
    setTrailingBarActions({helpAction, exportAction, saveAction});
}

// The order matters: the data source is set before the form is loaded, and the title is chosen
// before a missing signature is replaced by a blank one, after which the two cases can no longer
// be told apart. From here on signature holds a value, which reloadPreview and the cell
// configuration depend on.
void SignatureEditViewController::viewDidLoad()
{
    tableView_->dataSource = this;
    // A new signature is being added, an existing one edited.
    setNavigationTitle(signature ? QStringLiteral("Edit") : QStringLiteral("Add"));
    if (!signature)
        signature = Signature::makeBlank(FirebaseApp::placeholderLogoUrl());
    tableView_->reloadData();
    reloadPreview();
    restoreSplitter();
    showInstallations();
}

void SignatureEditViewController::restoreSplitter()
{
    const QByteArray state = AppSettings::qsettings().value(splitterStateKey).toByteArray();
    // Nothing is stored until the screen has been left once; the sizes from buildView then stand.
    if (!state.isEmpty())
        splitter_->restoreState(state);
}

// Leaving first gives up the focus, so that an edit in progress can end before anything is stored.
// The device copy is then written without waiting for its timer, and the account is written only
// if there is an opener to hear the result.
void SignatureEditViewController::viewWillDisappear()
{
    dismissKeyboard();
    writeToDevice();
    AppSettings::qsettings().setValue(splitterStateKey, splitter_->saveState());
    if (delegate)
        saveToAccount();
    refreshInstalledCopies();
}

void SignatureEditViewController::showInstallations()
{
    // Installations are looked up by the signature's id, so there is nothing to ask for until a
    // signature is set.
    if (signature)
        installedLocations_->setInstallations(installFlow_->installationsOf(signature->id));
}

void SignatureEditViewController::refreshInstalledCopies()
{
    if (signature)
        installFlow_->refresh(*signature);
}

// The opener hears of the save unless it has gone in the meantime.
void SignatureEditViewController::saveToAccount()
{
    // The answer may come after this screen is gone, so the callback holds its own copy. The
    // opener is thus told about exactly the version that was sent.
    const Signature saved = *signature;
    SignatureEditViewControllerDelegate* opener = delegate;
    // The delegate interface is not a QObject, so a cast is needed before QPointer can track the
    // opener. One that is no QObject gives null here, is called without the check, and must
    // therefore outlive the request.
    QObject* openerObject = dynamic_cast<QObject*>(opener);
    QPointer<QObject> guard(openerObject);
    FirebaseManager::shared().addEmailSignature(saved, [saved, opener, openerObject, guard](std::optional<CloudError> error) {
        if (openerObject && !guard)
            return;
        opener->signatureSaveDidFinish(saved, error);
    });
}

// Save, the copies and the exports keep the account's copy in step and say
// so under the preview; only the save made on leaving is reported to the
// opener. The answer of an older save never overwrites a newer one's.
void SignatureEditViewController::storeInAccount()
{
    if (!signature)
        return;
    // Without a signed-in user there is no account to write to, so the status line says that the
    // signature is on this device only.
    if (!FirebaseManager::shared().currentUser) {
        saveStatus_->showDeviceOnly();
        return;
    }
    // Each save takes the next number and its answer counts only while that number is the latest.
    // With saves 1 and 2 under way, the answer to 1 finds accountSaves_ at 2 and is dropped, so a
    // late failure of 1 cannot replace the result of 2.
    const int save = ++accountSaves_;
    saveStatus_->showSaving();
    QPointer<SignatureEditViewController> self(this);
    FirebaseManager::shared().addEmailSignature(*signature, [self, save](std::optional<CloudError> error) {
        if (!self || save != self->accountSaves_)
            return;
        if (error)
            self->saveStatus_->showFailed(error->localizedDescription());
        else
            self->saveStatus_->showSaved();
    });
}

// The preview starts loading first, since the web engine works in a process
// of its own. The signature list takes the working copy at once; the copy
// on the device is written once the preview shows the change (or shortly
// after, should it not load), so that the write, which waits for the disk,
// does not hold up the preview.
void SignatureEditViewController::saveAndRefresh()
{
    if (!signature)
        return;
    reloadPreview();
    refreshSignatureList();
    tableView_->reloadData();
    // Set after refreshSignatureList, so a pending write implies that deviceSignatures_ is loaded;
    // writeToDevice dereferences it on that ground. Starting the timer again postpones a write
    // that was already waiting.
    deviceWritePending_ = true;
    deviceWriteTimer_->start();
}

// The device's list is read at the first edit only; later edits change the
// copy kept here.
void SignatureEditViewController::refreshSignatureList()
{
    if (!deviceSignatures_) {
        // The account is fixed together with the list. If the user signs in or out while the
        // editor is open, the list still goes back to the store it was read from.
        const auto& user = FirebaseManager::shared().currentUser;
        deviceAccount_ = user ? std::optional<std::string>(user->id) : std::nullopt;
        deviceSignatures_ = AppSettings::localSignatures(deviceAccount_).loadLocalSignatures();
    }
    LocalSignatureStore::upsert(*deviceSignatures_, *signature);
    // Assigned from memory, so the shared list already has the change while the device write is
    // still waiting.
    SignatureLists::shared().signatures = *deviceSignatures_;
}

// Reached from the timer, a finished page load, leaving the screen and the destructor. The pending
// flag lets the first of them write and turns the later calls into no-ops until the next saved
// edit.
void SignatureEditViewController::writeToDevice()
{
    if (!deviceWritePending_ || !signature)
        return;
    deviceWritePending_ = false;
    deviceWriteTimer_->stop();
    // Taken from the working copy again, since that may have changed after the last refresh:
    // addEntry, for one, inserts an entry without calling saveAndRefresh.
    LocalSignatureStore::upsert(*deviceSignatures_, *signature);
    LocalSignatureStore local = AppSettings::localSignatures(deviceAccount_);
    local.saveLocalSignatures(*deviceSignatures_);
    local.markUnsynced(signature->id);
}

// Requires a signature; callers either check for one or, like viewDidLoad, have just set it.
void SignatureEditViewController::reloadPreview()
{
    showInPreview(*signature);
}

// Takes the signature as a parameter so that an unfinished draft can be shown without touching the
// working copy. The compatibility notice judges the same version as the page.
void SignatureEditViewController::showInPreview(const Signature& shown)
{
    updatePreview(QString::fromStdString(HtmlGenerator::generateHtml(shown)));
    compatibilityNotice_->setSignature(shown);
}

// The page shown is updated in place, so that the preview follows typing
// without a blank frame and stays where the user scrolled it.
void SignatureEditViewController::updatePreview(const QString& html)
{
    // Kept so that copyFormattedHtml can tell whether the preview was already given this very
    // HTML. The pending flag stays set until the preview reports back.
    previewHtml_ = html;
    previewPending_ = true;
    wkSignaturePreview_->updateHtml(html);
}

// A page loaded anew is zoomed and scrolled to its start once it has
// settled; one updated in place stays as the user left it. A load has
// painted the page by the time it finishes, so the device copy is written
// now; an update paints a frame later, and the write, which holds up the
// thread on which the web engine delivers its frames, waits for its timer.
void SignatureEditViewController::previewDidFinishLoading()
{
    previewSettleTimer_->start();
    // A zero delay lets this handler return, and a waiting formatted copy start, before the disk
    // write runs from the event loop.
    if (deviceWritePending_)
        QTimer::singleShot(0, this, &SignatureEditViewController::writeToDevice);
    previewShowsNewest();
}

// The preview reports the newest document only, so this is the page the
// form shows.
void SignatureEditViewController::previewShowsNewest()
{
    previewPending_ = false;
    if (formattedCopyPending_) {
        // Cleared before copying, so one request leads to one copy even if the preview reports
        // again.
        formattedCopyPending_ = false;
        previewPatienceTimer_->stop();
        exporter_->copyFormatted(*wkSignaturePreview_);
    }
}

// Copies what the preview displays, which must therefore be the requested HTML first. If the
// preview already shows it, the copy is made at once. If it shows A and B is requested, B is sent
// to the preview and the copy follows in previewShowsNewest.
void SignatureEditViewController::copyFormattedHtml(const QString& html)
{
    if (html != previewHtml_)
        updatePreview(html);
    if (!previewPending_) {
        exporter_->copyFormatted(*wkSignaturePreview_);
        return;
    }
    formattedCopyPending_ = true;
    // A second request during the wait does not extend it: the time runs from the first, and both
    // are met by one copy.
    if (!previewPatienceTimer_->isActive())
        previewPatienceTimer_->start();
}

void SignatureEditViewController::giveUpFormattedCopy()
{
    // With the flag cleared, a page that finishes after this point is no longer copied; the user
    // has been told that nothing was.
    formattedCopyPending_ = false;
    exporter_->presentCopyFailure(QStringLiteral("The preview did not finish showing the signature, so nothing was "
                                                 "copied. Try again in a moment."));
}

// Finds an entry by id, because rows can shift or vanish while a picker or an upload is open. The
// result points into signature->entries and is valid only until entries are inserted or erased or
// signature is replaced, so use it at once. It is null without a signature or a match.
SignatureEntry* SignatureEditViewController::entryWithId(const std::string& id)
{
    if (!signature)
        return nullptr;
    auto found = std::find_if(signature->entries.begin(), signature->entries.end(),
                              [&id](const SignatureEntry& entry) { return entry.id == id; });
    return found == signature->entries.end() ? nullptr : &*found;
}

void SignatureEditViewController::addEntry()
{
    if (!signature)
        return;
    // New entries go to the front, so the cell to scroll to and focus is row 0, and only after
    // reloadData has run.
    signature->entries.insert(signature->entries.begin(), SignatureEntry::makeNew());
    tableView_->reloadData();
    if (SignatureEntryTableViewCell* first = tableView_->entryCell(0)) {
        tableView_->ensureWidgetVisible(first);
        if (auto* text = first->findChild<FormTextField*>(QStringLiteral("tfText")))
            text->setFocus(Qt::OtherFocusReason);
    }
}

// Called with the finished version of an entry. One whose id is no longer in the signature is
// dropped, and nothing is saved.
void SignatureEditViewController::replaceEntry(const SignatureEntry& entry)
{
    SignatureEntry* found = entryWithId(entry.id);
    if (!found)
        return;
    *found = entry;
    saveAndRefresh();
}

// The preview follows typing; the working copy, and so what is stored,
// changes when the edit ends.
void SignatureEditViewController::previewEntry(const SignatureEntry& entry)
{
    if (!signature || !entryWithId(entry.id))
        return;
    // The draft is a separate copy in which only the entry being typed in is exchanged, so
    // abandoning the edit leaves the working copy as it was.
    Signature draft = *signature;
    for (SignatureEntry& shown : draft.entries) {
        if (shown.id == entry.id)
            shown = entry;
    }
    showInPreview(draft);
}

// The counterpart of previewEntry for a draft of the whole signature; it is displayed and not
// stored.
void SignatureEditViewController::previewSignature(const Signature& draft)
{
    if (signature)
        showInPreview(draft);
}

void SignatureEditViewController::deleteEntry(int row)
{
    // The row is checked against the current entries: with three of them, 0 to 2 are accepted and
    // other values are ignored.
    if (!signature || row < 0 || row >= static_cast<int>(signature->entries.size()))
        return;
    signature->entries.erase(signature->entries.begin() + row);
    saveAndRefresh();
}

void SignatureEditViewController::headerDidChangeSignature(const Signature& changed)
{
    // The whole working copy is replaced, entries included, so pointers obtained from entryWithId
    // do not survive this call.
    signature = changed;
    saveAndRefresh();
}

// Hands the picker a snapshot of the entry and its current font settings. The entry comes back
// through fontChosen, which uses its id alone to find the live one.
void SignatureEditViewController::openFontPicker(const SignatureEntry& entry)
{
    auto* picker = instantiateScreen<GoogleFontsViewController>(ScreenGroup::Fonts);
    if (!picker)
        return;
    picker->delegate = this;
    picker->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    picker->signatureEntry = entry;
    // A setting the entry does not have yet becomes a neutral start value: an empty family name,
    // and false for underline and strike-through.
    picker->selectedFamily = QString::fromStdString(entry.fontFamily.value_or(std::string()));
    picker->selectedSize = entry.fontSize;
    picker->isBold = entry.textIsBold;
    picker->isItalic = entry.textIsItalicized;
    picker->isUnderlined = entry.textIsUnderlined.value_or(false);
    picker->isStrikeThrough = entry.textIsCrossedThrough.value_or(false);
    present(picker, true);
}

void SignatureEditViewController::fontChosen(const SignatureEntry& entry, const QString& family,
                                             const QString& variant, std::int64_t size, bool bold, bool italic,
                                             bool strikeThrough, bool underline)
{
    SignatureEntry* found = entryWithId(entry.id);
    if (!found)
        return;
    // The settings are written together, so optional ones become explicit: an entry that had no
    // underline value holds true or false afterwards.
    found->fontFamily = family.toStdString();
    found->fontSize = size;
    found->fontVariant = variant.toStdString();
    found->textIsBold = bold;
    found->textIsItalicized = italic;
    found->textIsCrossedThrough = strikeThrough;
    found->textIsUnderlined = underline;
    saveAndRefresh();
}

// Opens the picker for one of the colours of an entry or, without an entry, of the signature. The
// target is kept in changingColor, because the picker's answer in colorChosen brings only the
// colour and the entry.
void SignatureEditViewController::openColorPicker(ChangingColorFor target, const std::optional<SignatureEntry>& entry)
{
    auto* picker = instantiateScreen<ColorPickerViewController>(ScreenGroup::ColorPicker);
    if (!picker)
        return;
    picker->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    if (entry) {
        picker->currentItemColor = ColorText::toQColor(entry->textColor);
        picker->entry = entry;
    }
    // Only the background may be transparent: text or a divider in no
    // colour would vanish.
    picker->allowsTransparency = target == ChangingColorFor::background;
    picker->delegate = this;
    present(picker, false);
    changingColor = target;
}

// Combines the remembered target with the entry to select one field. Entry colours need an entry
// that still exists and signature colours need none. If an entry was deleted while its text colour
// was being picked, found is null and the target is still entry, so no branch applies and no
// colour changes.
void SignatureEditViewController::colorChosen(const QColor& color, const std::optional<SignatureEntry>& entry)
{
    if (!signature)
        return;
    const std::string text = ColorText::fromQColor(color);
    SignatureEntry* found = entry ? entryWithId(entry->id) : nullptr;
    if (found && changingColor == ChangingColorFor::entry)
        found->textColor = text;
    else if (found && changingColor == ChangingColorFor::rowDividerColor)
        found->rowDividerColor = text;
    else if (!found && changingColor == ChangingColorFor::background)
        signature->backgroundColor = text;
    else if (!found && changingColor == ChangingColorFor::logoDividerColor)
        signature->logoDividerColor = text;
    else if (!found && changingColor == ChangingColorFor::contentDividerColor)
        signature->contentDividerColor = text;
    saveAndRefresh();
}

void SignatureEditViewController::pickImage(const std::optional<SignatureEntry>& entry)
{
    ImagePickerManager& picker = ImagePickerManager::shared();
    // Two paths lead back from the picker. An image chosen there arrives in didChooseImage, which
    // relies on this id, while a picked image to upload comes through the callback, which carries
    // the entry itself.
    imagePickEntryId_ = entry ? std::optional(entry->id) : std::nullopt;
    QPointer<SignatureEditViewController> self(this);
    // The manager is shared, so it may outlast this screen; the guard makes a callback after that
    // do nothing. Each pick sets the callback, the screen and the current image anew.
    picker.pickImageCallback = [self, entry](const QImage& image) {
        if (self)
            self->uploadPickedImage(image, entry);
    };
    picker.viewController = this;
    picker.aspectRatio = QSizeF(10, 10);
    // An entry offers its icon and a pick without one offers the logo. If neither address exists
    // the picker gets an empty QUrl.
    const std::optional<std::string> current = entry ? entry->iconUrl : signature ? signature->logoUrl : std::nullopt;
    picker.currentImageUrl = current ? QUrl(QString::fromStdString(*current)) : QUrl();
    Platform::alerts().present(this, picker.alert());
}

// Works in three steps, each started by the answer to the one before: upload the image, ask
// storage for its download address, then record that address. The editor may close between any
// two, so every answer checks self before going on. Without a signed-in user nothing is uploaded.
void SignatureEditViewController::uploadPickedImage(const QImage& image, const std::optional<SignatureEntry>& entry)
{
    if (!FirebaseManager::shared().currentUser)
        return;
    QPointer<SignatureEditViewController> self(this);
    using SlotUpload = FirebaseImageManager::SlotUpload;
    FirebaseImageManager::shared().uploadImage(image, this, [self, entry](std::optional<SlotUpload> upload) {
        if (!self)
            return;
        if (!upload) {
            // The two alerts follow one another: the size limit is passed on as the action to run
            // after the general error.
            self->presentUploadError([self] {
                if (self)
                    self->presentOkAlert(QStringLiteral("Image size too large"), QStringLiteral("Max file size: 50kb"));
            });
            return;
        }
        // Without a stored path there is nothing to ask a download address for.
        if (upload->metadata.fullPath.empty()) {
            self->presentUploadError();
            return;
        }
        // Copied out because upload lives only as long as this callback, while the address arrives
        // in a later one.
        const std::int64_t slot = upload->slot;
        StorageService& storage = FirebaseStorageService::shared();
        storage.downloadUrl(storage.reference().child(upload->metadata.fullPath),
                            [self, slot, entry](std::optional<QUrl> url, std::optional<CloudError>) {
                                if (!self)
                                    return;
                                if (url)
                                    self->recordUpload(slot, *url, entry);
                                else
                                    self->presentUploadError();
                            });
    });
}

// Records the slot in the user document and puts the address into the
// record: the entry's icon, or the logo when no entry started the pick.
void SignatureEditViewController::recordUpload(std::int64_t slot, const QUrl& url,
                                               const std::optional<SignatureEntry>& entry)
{
    // Fully encoded, so the address can go into HTML and JSON as plain text; a space, for
    // instance, is stored as %20.
    const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
    std::optional<FirebaseUser>& user = FirebaseManager::shared().currentUser;
    if (user) {
        // Appended to the user in memory first, because the update below sends the complete field,
        // built from that list with the new slot in it.
        user->imageUploadDetails.push_back(ImageUploadDetail{slot, address});
        QPointer<SignatureEditViewController> self(this);
        FirebaseManager::shared().updateUserFields(
            nlohmann::json{{"imageUploadDetails", user->imageUploadDetailsFieldValue()}},
            [self](std::optional<CloudError> error) {
                // A failure here is only reported; the image already has its address, which goes
                // into the signature either way.
                if (self && error)
                    self->presentUploadError();
            });
    }
    if (entry) {
        // If the entry was deleted during the upload, the address is not used for it, and it does
        // not become the logo instead.
        if (SignatureEntry* found = entryWithId(entry->id))
            found->iconUrl = address;
    } else {
        signature->logoUrl = address;
    }
    saveAndRefresh();
}

void SignatureEditViewController::presentUploadError(std::function<void()> then)
{
    presentOkAlert(QStringLiteral("Error"), QStringLiteral("Error uploading file"), std::move(then));
}

std::optional<std::string> SignatureEditViewController::addressOf(const std::optional<ImageDownload>& image)
{
    // No image gives no address, and the callers assign that result, so choosing none clears the
    // logo or the icon.
    if (!image)
        return std::nullopt;
    return image->imageData.url.toString(QUrl::FullyEncoded).toStdString();
}

void SignatureEditViewController::didChooseImage(const std::optional<ImageDownload>& image)
{
    // The id was stored by the last pickImage call; an empty one means that the logo was being
    // chosen.
    if (imagePickEntryId_)
        iconChosen(*imagePickEntryId_, image);
    else
        logoChosen(image);
}

void SignatureEditViewController::logoChosen(const std::optional<ImageDownload>& image)
{
    if (!signature)
        return;
    signature->logoUrl = addressOf(image);
    saveAndRefresh();
}

void SignatureEditViewController::iconChosen(const std::string& entryId, const std::optional<ImageDownload>& image)
{
    // The entry may have been deleted since the picker opened, in which case the choice is dropped
    // without a save.
    SignatureEntry* found = entryWithId(entryId);
    if (!found)
        return;
    found->iconUrl = addressOf(image);
    saveAndRefresh();
}

void SignatureEditViewController::actionCopyToClipboard()
{
    CustomAlertController alert(
        QStringLiteral("Export Signature"),
        QStringLiteral("Do you want to copy the HTML code (works best with email clients that accept html for "
                       "signatures) or the formatted signature? (works best for email clients ie apple mail that "
                       "don't convert html for signatures)"));
    QPointer<SignatureEditViewController> self(this);
    // Wraps a member function in a closure that first checks whether the editor still exists,
    // since a button can be pressed long after this method has returned.
    const auto action = [self](void (SignatureEditViewController::*operation)()) {
        return [self, operation] {
            if (self)
                (self->*operation)();
        };
    };
    alert.addAction(AlertButton::withAction(QStringLiteral("Copy Formatted Signature"),
                                            action(&SignatureEditViewController::copyFormatted)));
    alert.addAction(AlertButton::withAction(QStringLiteral("Copy HTML"), action(&SignatureEditViewController::copyHtml)));
    alert.addAction(AlertButton::withAction(QStringLiteral("Copy HTML for Mail"),
                                            action(&SignatureEditViewController::copyHtmlForMail)));
    alert.addAction(AlertButton::withAction(QStringLiteral("Copy Formatted with Embedded Images"),
                                            action(&SignatureEditViewController::copyFormattedWithEmbeddedImages)));
    alert.addAction(AlertButton::withAction(QStringLiteral("Copy HTML with Embedded Images"),
                                            action(&SignatureEditViewController::copyHtmlWithEmbeddedImages)));
    // The install commands take the client's id as an argument, which the helper above cannot
    // pass, so they carry their own guard.
    alert.addAction(AlertButton::withAction(QStringLiteral("Install in Thunderbird…"), [self] {
        if (self)
            self->installIn("thunderbird");
    }));
    alert.addAction(AlertButton::withAction(QStringLiteral("Install in Evolution…"), [self] {
        if (self)
            self->installIn("evolution");
    }));
    alert.addAction(AlertButton::withAction(QStringLiteral("Mail Client Compatibility…"),
                                            action(&SignatureEditViewController::showCompatibility)));
    alert.addAction(AlertButton::withAction(QStringLiteral("Export JSON (Advanced)"),
                                            action(&SignatureEditViewController::exportJson)));
    alert.addAction(AlertButton::closing(QStringLiteral("Cancel")));
    alert.present(this);
}

void SignatureEditViewController::actionUsingHTMLInfo()
{
    HelpSheet::present(this, AppConfig::load());
}

// The three plain exports first say, once per signature, when its images
// cannot reach the people who get the mail.
void SignatureEditViewController::afterUnreachableImagesNotice(std::function<void(SignatureEditViewController&)> action)
{
    if (!signature)
        return;
    QPointer<SignatureEditViewController> self(this);
    // The action receives the editor as a reference and reads its signature when it runs, not when
    // the export was requested.
    UnreachableImagesNotice::confirm(this, *signature, [self, action = std::move(action)] {
        if (self)
            action(*self);
    });
}

// The signature leaves the editor: a day of use toward the rating offer,
// and the account gets what was copied or exported.
void SignatureEditViewController::countExport()
{
    RatingOffer::recordExport();
    storeInAccount();
}

void SignatureEditViewController::copyHtml()
{
    // Counted and sent to the account before the notice appears, so neither depends on how long
    // the notice stays open.
    countExport();
    afterUnreachableImagesNotice(
        [](SignatureEditViewController& editor) { editor.exporter_->copyHtml(*editor.signature); });
}

// The form whose look holds in mail programs that drop the style sheet.
void SignatureEditViewController::copyHtmlForMail()
{
    RatingOffer::recordExport();
    afterUnreachableImagesNotice(
        [](SignatureEditViewController& editor) { editor.exporter_->copyHtmlForMail(*editor.signature); });
}

void SignatureEditViewController::copyFormatted()
{
    countExport();
    afterUnreachableImagesNotice([](SignatureEditViewController& editor) {
        // Generated after the notice. When the preview already shows the same HTML,
        // copyFormattedHtml copies it without loading anything.
        editor.copyFormattedHtml(QString::fromStdString(HtmlGenerator::generateHtml(*editor.signature)));
    });
}

void SignatureEditViewController::exportJson()
{
    countExport();
    afterUnreachableImagesNotice(
        [](SignatureEditViewController& editor) { editor.exporter_->exportJson(*editor.signature); });
}

void SignatureEditViewController::copyHtmlWithEmbeddedImages()
{
    countExport();
    // The notice about unreachable images is left out, because the images travel inside the copied
    // HTML.
    if (signature)
        exporter_->copyHtmlWithEmbeddedImages(*signature);
}

// The preview shows the signature with its images embedded (it looks the
// same), and the engine copies that; the next edit shows the plain one.
void SignatureEditViewController::copyFormattedWithEmbeddedImages()
{
    if (!signature)
        return;
    countExport();
    QPointer<SignatureEditViewController> self(this);
    // The version with embedded images is used only to generate HTML and is not assigned to
    // signature, so the device and the account keep the image addresses. As its HTML differs from
    // the plain page, the copy usually has to wait for the preview to show it.
    exporter_->withEmbeddedImages(*signature, [self](const Signature& embedded) {
        if (self)
            self->copyFormattedHtml(QString::fromStdString(HtmlGenerator::generateHtml(embedded)));
    });
}

void SignatureEditViewController::showCompatibility()
{
    if (signature)
        present(new CompatibilityViewController(*signature), true);
}

void SignatureEditViewController::installIn(const std::string& clientId)
{
    if (signature)
        installFlow_->start(clientId, *signature);
}

// A menu command acts on what is typed so far, as leaving the field would.
void SignatureEditViewController::commitPendingEdit()
{
    // Only a field inside the form counts. Focus in a picker or elsewhere in the window leaves the
    // form's values alone.
    auto* field = qobject_cast<FormTextField*>(QApplication::focusWidget());
    if (field && tableView_->isAncestorOf(field))
        field->commitEdit();
}

// Must list the same commands as perform: one missing here would be refused although it works, and
// one missing there would be offered and do nothing. It does not look at signature, as the export
// and install methods check for one themselves.
bool SignatureEditViewController::canPerform(MenuCommand command) const
{
    switch (command) {
    case MenuCommand::ExportJson:
    case MenuCommand::CopyHtml:
    case MenuCommand::CopyHtmlForMail:
    case MenuCommand::CopyFormatted:
    case MenuCommand::CopyHtmlWithEmbeddedImages:
    case MenuCommand::CopyFormattedWithEmbeddedImages:
    case MenuCommand::InstallInThunderbird:
    case MenuCommand::InstallInEvolution:
    case MenuCommand::HelpSheet:
    case MenuCommand::Tips:
        return true;
    default:
        return false;
    }
}

void SignatureEditViewController::perform(MenuCommand command)
{
    // Comes before the switch so that the exports and installs below include the text still being
    // typed.
    commitPendingEdit();
    switch (command) {
    case MenuCommand::ExportJson:
        exportJson();
        break;
    case MenuCommand::CopyHtml:
        copyHtml();
        break;
    case MenuCommand::CopyHtmlForMail:
        copyHtmlForMail();
        break;
    case MenuCommand::CopyFormatted:
        copyFormatted();
        break;
    case MenuCommand::CopyHtmlWithEmbeddedImages:
        copyHtmlWithEmbeddedImages();
        break;
    case MenuCommand::CopyFormattedWithEmbeddedImages:
        copyFormattedWithEmbeddedImages();
        break;
    case MenuCommand::InstallInThunderbird:
        installIn("thunderbird");
        break;
    case MenuCommand::InstallInEvolution:
        installIn("evolution");
        break;
    case MenuCommand::HelpSheet:
        actionUsingHTMLInfo();
        break;
    case MenuCommand::Tips:
        // Goes through the section header's own slot, so the menu shows the same tips as the
        // header does.
        tableView_->sectionHeader()->actionDetailsInfo();
        break;
    default:
        break;
    }
}

// Zero without a signature. The two row methods below index without checking, so the form must ask
// only for rows from 0 up to one less than this number.
int SignatureEditViewController::numberOfEntryRows() const
{
    return signature ? static_cast<int>(signature->entries.size()) : 0;
}

std::string SignatureEditViewController::entryIdentifier(int row) const
{
    return signature->entries[row].id;
}

// Needs a signature, which viewDidLoad provides before it first loads the form. The delegate leads
// the header's edits back to previewSignature and headerDidChangeSignature.
void SignatureEditViewController::configureHeaderCell(SignatureHeaderTableViewCell& cell)
{
    cell.parentScreen = this;
    cell.delegate = this;
    cell.configure(*signature);
}

void SignatureEditViewController::configureSectionHeader(Section1HeaderTableViewCell& header)
{
    header.delegate = this;
}

void SignatureEditViewController::configureEntryCell(SignatureEntryTableViewCell& cell, int row)
{
    cell.parentScreen = this;
    cell.delegate = this;
    // The row is only a position at the time of this call; edits come back with the entry's id, so
    // they still find their target after rows have moved.
    cell.configure(signature->entries[row]);
}

}  // namespace inkvane
