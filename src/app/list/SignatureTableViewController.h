#pragma once

#include "app/auth/AuthViewControllerDelegate.h"
#include "app/kit/ViewController.h"
#include "app/list/PreviewTableDataSource.h"
#include "app/list/SignatureEditViewControllerDelegate.h"
#include "mailclients/SignatureInstallation.h"

#include <QPointer>
#include <QUrl>

#include <string>
#include <vector>

namespace inkvane {

class PreviewTableView;

// The home screen: the user's signatures and the shared templates, each row
// a rendered preview. From here signatures are opened, created, duplicated,
// deleted, published as templates (administrators) and imported from JSON
// files; the editor reports its saves back here.
class SignatureTableViewController : public ViewController,
                                     public PreviewTableDataSource,
                                     public SignatureEditViewControllerDelegate,
                                     public AuthViewControllerDelegate {
    Q_OBJECT
public:
    explicit SignatureTableViewController(QWidget* parent = nullptr);

    PreviewTableView* tableView = nullptr;
    QWidget* lEmptyMessage = nullptr;
    bool firstPresentation = true;

    void actionInfo();
    void actionAddNewSignature();
    void openEditor(const std::optional<Signature>& signature);
    void loadSignatures();
    // Imports the first of the files as a signature (JSON).
    void documentsPicked(const QList<QUrl>& urls);

    // PreviewTableDataSource
    int numberOfSections() const override;
    int numberOfRows(int section) const override;
    QString titleForHeader(int section) const override;
    void configureCell(SignatureTableViewCell* cell, const IndexPath& index) override;
    std::vector<RowAction> trailingActions(const IndexPath& index) override;
    void didSelectRow(const IndexPath& index) override;
    void deleteKeyPressed(const IndexPath& index) override;

    // SignatureEditViewControllerDelegate
    void signatureSaveDidFinish(const Signature& signature, const std::optional<CloudError>& error) override;
    // AuthViewControllerDelegate
    void didCompleteAuthentication() override;

    bool canPerform(MenuCommand command) const override;
    void perform(MenuCommand command) override;

signals:
    // Both reads of loadSignatures have answered, with or without an error.
    void signaturesLoaded();

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    void buildView();
    void observeSignOut();
    void loadUserThenSignatures();
    void askForAccount();
    void refreshCompanySignature();
    void loadLocalProfile();
    void presentAuthentication();
    void receiveSignatures(bool templates, const std::optional<std::vector<Signature>>& list,
                           const std::optional<CloudError>& error);
    void importSignature(const Signature& imported);
    void askBeforeReplacing(const Signature& imported);
    void storeImport(const Signature& imported, const QString& note = QString());
    void reloadFromLocalList();
    void reloadTable();
    void chooseImportFile();
    bool isAdministrator() const;
    static bool isStillSignedIn(const std::optional<std::string>& userId);
    const Signature* recordAt(const IndexPath& index) const;

    RowAction deleteAction(const IndexPath& index);
    RowAction duplicateAction(const IndexPath& index);
    RowAction templatizeAction(const IndexPath& index);
    void askBeforeDeleting(const IndexPath& index);
    void deleteTemplate(const IndexPath& index);
    void deleteSignature(const Signature& deleted, bool uninstall);
    // False when an installed copy could not be taken out (and said so).
    bool uninstallCopies(const std::string& signatureId);
    void duplicate(const IndexPath& index);
    void templatize(const IndexPath& index);
    void offerTemplateCopy(const IndexPath& index);

    // What the list calls a signature in a question: the text of its first
    // entry in reading order.
    static QString nameOf(const Signature& signature);
    // "Thunderbird (ada@example.com), Evolution (ada@example.com)".
    static QString describe(const std::vector<SignatureInstallation>& installations);

    int unansweredReads_ = 0;
    // The account whose signatures the list last loaded.
    std::optional<std::string> loadedUserId_;
};

}  // namespace inkvane
