#pragma once

#include "app/editor/ChangingColorFor.h"
#include "app/editor/Section1HeaderTableViewCellDelegate.h"
#include "app/editor/SignatureEntryTableViewCellDelegate.h"
#include "app/editor/SignatureFormDataSource.h"
#include "app/editor/SignatureHeaderTableViewCellDelegate.h"
#include "app/kit/ViewController.h"
#include "app/list/SignatureEditorInput.h"
#include "app/pickers/ColorPickerViewControllerDelegate.h"
#include "app/pickers/GoogleFontsViewControllerDelegate.h"
#include "app/pickers/IconHelperViewControllerDelegate.h"
#include "model/Signature.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class QSplitter;
class QTimer;

namespace inkvane {

class InstalledLocationsView;
class CompatibilityNotice;
class SaveStatusLine;
class SignatureEditViewControllerDelegate;
class SignatureExporter;
class SignatureInstallFlow;
class SignatureFormView;
class WebPreview;

// The screen on which one signature is edited: the form on the left, the
// live preview on the right. Every change goes through this screen, which
// keeps the working copy, stores it on the device and redraws the preview;
// leaving the screen saves the copy to the account and tells the opener.
class SignatureEditViewController : public ViewController,
                                    public SignatureEditorInput,
                                    public SignatureFormDataSource,
                                    public SignatureHeaderTableViewCellDelegate,
                                    public SignatureEntryTableViewCellDelegate,
                                    public Section1HeaderTableViewCellDelegate,
                                    public GoogleFontsViewControllerDelegate,
                                    public ColorPickerViewControllerDelegate,
                                    public IconHelperViewControllerDelegate {
    Q_OBJECT
public:
    // How long after a page has loaded the preview is zoomed and scrolled.
    static constexpr int previewSettleMilliseconds = 500;
    static constexpr double previewZoom = 0.9;
    // The longest an edit waits to be written to the device.
    static constexpr int deviceWriteDelayMilliseconds = 300;
    // The least of the preview a picker open below it leaves in view.
    static constexpr int minimumPreviewHeight = 180;
    // How long a formatted copy waits for the preview to show the
    // signature before it gives up and says so.
    static constexpr int previewPatienceMilliseconds = 5000;

    explicit SignatureEditViewController(QWidget* parent = nullptr);
    ~SignatureEditViewController() override;

    // The working copy; absent only until the screen has loaded.
    std::optional<Signature> signature;
    SignatureEditViewControllerDelegate* delegate = nullptr;
    // True while an edit waits to be written to the device.
    bool hasPendingDeviceWrite() const { return deviceWritePending_; }
    // True once the preview shows what it was last given.
    bool previewIsCurrent() const { return !previewPending_; }
    ChangingColorFor changingColor = ChangingColorFor::background;

    SignatureFormView* tableView() const override { return tableView_; }
    WebPreview* wkSignaturePreview() const { return wkSignaturePreview_; }

    // SignatureEditorInput
    void setSignature(const std::optional<Signature>& record) override { signature = record; }
    void setDelegate(SignatureEditViewControllerDelegate* opener) override { delegate = opener; }

    void saveAndRefresh();
    void actionSaveSignature() { saveAndRefresh(); }
    void addEntry() override;
    void replaceEntry(const SignatureEntry& entry) override;
    void previewEntry(const SignatureEntry& entry) override;
    void deleteEntry(int row);
    void openFontPicker(const SignatureEntry& entry) override;
    void fontChosen(const SignatureEntry& entry, const QString& family, const QString& variant, std::int64_t size,
                    bool bold, bool italic, bool strikeThrough, bool underline) override;
    void openColorPicker(ChangingColorFor target, const std::optional<SignatureEntry>& entry) override;
    void colorChosen(const QColor& color, const std::optional<SignatureEntry>& entry) override;
    void pickImage(const std::optional<SignatureEntry>& entry) override;
    void logoChosen(const std::optional<ImageDownload>& image);
    // An image chosen (or, with none, cleared) for the entry's icon; nothing
    // when the entry is gone.
    void iconChosen(const std::string& entryId, const std::optional<ImageDownload>& image);

    // Export and help.
    void actionCopyToClipboard();
    void actionUsingHTMLInfo();
    void copyHtml();
    void copyHtmlForMail();
    void showCompatibility();
    void copyFormatted();
    void copyHtmlWithEmbeddedImages();
    void copyFormattedWithEmbeddedImages();
    void exportJson();
    // Installs the signature into a mail client ("thunderbird",
    // "evolution") for an identity the user picks.
    void installIn(const std::string& clientId);

    bool canPerform(MenuCommand command) const override;
    void perform(MenuCommand command) override;
    // Pickers open below the preview, beside the form.
    QWidget* presentationContext() const override { return pickerArea_; }

    // SignatureFormDataSource
    int numberOfEntryRows() const override;
    std::string entryIdentifier(int row) const override;
    void configureHeaderCell(SignatureHeaderTableViewCell& cell) override;
    void configureSectionHeader(Section1HeaderTableViewCell& header) override;
    void configureEntryCell(SignatureEntryTableViewCell& cell, int row) override;
    void commitDelete(int row) override { deleteEntry(row); }

    // SignatureHeaderTableViewCellDelegate
    void headerDidChangeSignature(const Signature& changed) override;
    void previewSignature(const Signature& draft) override;
    // Section1HeaderTableViewCellDelegate
    ViewController* presentingScreen() override { return this; }
    // IconHelperViewControllerDelegate: a choice made from the image
    // picker's "My Previous Uploads" goes to what the pick was started for.
    void didChooseImage(const std::optional<ImageDownload>& image) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildView();
    QWidget* buildSidePane();
    QWidget* buildPreviewPane();
    void buildBarActions();
    void restoreSplitter();
    void reloadPreview();
    void showInPreview(const Signature& shown);
    void updatePreview(const QString& html);
    // Copies the preview once it shows `html`, showing it first if needed.
    void copyFormattedHtml(const QString& html);
    void afterUnreachableImagesNotice(std::function<void(SignatureEditViewController&)> action);
    void giveUpFormattedCopy();
    void showInstallations();
    void refreshInstalledCopies();
    void refreshSignatureList();
    void writeToDevice();
    void previewDidFinishLoading();
    void previewShowsNewest();
    void commitPendingEdit();
    void uploadPickedImage(const QImage& image, const std::optional<SignatureEntry>& entry);
    void recordUpload(std::int64_t slot, const QUrl& url, const std::optional<SignatureEntry>& entry);
    void presentUploadError(std::function<void()> then = {});
    void saveToAccount();
    void storeInAccount();
    void countExport();
    SignatureEntry* entryWithId(const std::string& id);
    static std::optional<std::string> addressOf(const std::optional<ImageDownload>& image);

    SignatureFormView* tableView_;
    WebPreview* wkSignaturePreview_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QSplitter* sidePane_ = nullptr;
    QWidget* pickerArea_ = nullptr;
    QTimer* previewSettleTimer_;
    QTimer* previewPatienceTimer_;
    QTimer* deviceWriteTimer_;
    bool deviceWritePending_ = false;
    // The device's signature list with this editor's edits, and the account
    // whose list it is (the one signed in at the first edit); none before
    // the first edit.
    std::optional<std::vector<Signature>> deviceSignatures_;
    std::optional<std::string> deviceAccount_;
    std::unique_ptr<SignatureExporter> exporter_;
    SignatureInstallFlow* installFlow_;
    InstalledLocationsView* installedLocations_ = nullptr;
    CompatibilityNotice* compatibilityNotice_ = nullptr;
    SaveStatusLine* saveStatus_ = nullptr;
    // Saves to the account started from this screen, to know the newest.
    int accountSaves_ = 0;
    // What the preview was last given, whether it has yet to show it, and
    // whether a formatted copy waits for it.
    QString previewHtml_;
    bool previewPending_ = false;
    bool formattedCopyPending_ = false;
    // The entry whose icon the image being picked is for; none for the logo.
    std::optional<std::string> imagePickEntryId_;
};

}  // namespace inkvane
