#pragma once

#include "app/auth/AuthViewControllerDelegate.h"
#include "app/kit/SimpleButtonTableViewCellDelegate.h"
#include "app/kit/SimpleTextEntryDelegate.h"
#include "app/kit/ViewController.h"
#include "cloud/CloudError.h"

#include <optional>

namespace inkvane {

class SimpleButtonTableViewCell;
class StyledButton;
class TextFieldTableViewCell;

// The account's name (saved when the screen is left, if it was edited)
// and e-mail address, and the deletion of the account with everything
// stored for it.
class AccountInfoViewController : public ViewController,
                                  public SimpleTextEntryDelegate,
                                  public SimpleButtonTableViewCellDelegate,
                                  public AuthViewControllerDelegate {
    Q_OBJECT
public:
    enum RowKind { Name = 0, Email = 1 };
    static constexpr const char* deleteAccountIdentifier = "DELETE_ACCOUNT";

    explicit AccountInfoViewController(QWidget* parent = nullptr);

    QWidget* tableView = nullptr;
    bool didChangeName = false;
    TextFieldTableViewCell* nameRow = nullptr;
    TextFieldTableViewCell* emailRow = nullptr;
    SimpleButtonTableViewCell* deleteRow = nullptr;
    StyledButton* bDone = nullptr;

    void reloadData();

    // SimpleTextEntryDelegate
    void textDidChange(const QString& text, const QString& textId, const IndexPath& index) override;
    void textDidEndEditing(const QString&) override {}
    // SimpleButtonTableViewCellDelegate
    void didPressButton(const std::optional<IndexPath>& indexPath,
                        const std::optional<QString>& buttonIdentifier) override;
    // AuthViewControllerDelegate
    void didCompleteAuthentication() override { reloadData(); }

protected:
    void viewDidLoad() override;
    void viewWillDisappear() override;

private:
    void buildView();
    TextFieldTableViewCell* addTextRow(RowKind kind, const QString& header);
    void confirmDeletion();
    void deleteAccount();
    void deletionDidFinish(const std::optional<CloudError>& error);
    void askForNewSignIn();
    static QString contactSentence();
};

}  // namespace inkvane
