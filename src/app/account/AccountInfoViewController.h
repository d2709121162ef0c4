#pragma once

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
// stored for it; afterwards the signature list asks for a new sign-up. On
// the user's own computer (local mode) it is the profile: its name, and
// "Erase All My Data", after which a fresh, empty profile takes its place.
class AccountInfoViewController : public ViewController,
                                  public SimpleTextEntryDelegate,
                                  public SimpleButtonTableViewCellDelegate {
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

protected:
    void viewDidLoad() override;
    void viewWillDisappear() override;

private:
    void buildView();
    TextFieldTableViewCell* addTextRow(RowKind kind, const QString& header);
    QWidget* emailHeader_ = nullptr;
    void confirmDeletion();
    void deleteAccount();
    void deletionDidFinish(const std::optional<CloudError>& error);
    void leaveForNewAccount();
    void showAsLocalProfile();
    static QString contactSentence();
};

}  // namespace inkvane
