#pragma once

#include "app/kit/ViewController.h"

#include <functional>
#include <vector>

class QLabel;
class QListWidget;

namespace inkvane {

class StyledButton;

// The account menu. On a server, without a user record it offers "Sign
// Up/Sign In"; with one, the account's information, a message to support,
// the uploaded files, "My Details" (the member's values of the company
// signature's fields) and sign-out. On the user's own computer (local mode):
// the profile, support, the uploaded files, rating and the move to a
// server. Below it: the application's version and the terms of use and
// privacy policy.
class AccountViewController : public ViewController {
    Q_OBJECT
public:
    struct MenuRow {
        QString title;
        QString iconName;
        std::function<void()> action;
    };

    explicit AccountViewController(QWidget* parent = nullptr);

    StyledButton* bPrivacyPolicy = nullptr;
    StyledButton* bTermsOfUse = nullptr;
    QLabel* lAppVersion = nullptr;
    // Who is signed in: the account's name or e-mail, or the local profile.
    QLabel* lSignedInAs = nullptr;
    QListWidget* tableView = nullptr;
    StyledButton* bClose = nullptr;
    // Set by the opener; the close button then reads "Done".
    bool showBackButton = false;

    // The rows as the menu shows them now.
    std::vector<MenuRow> menuRows();
    void didSelectRow(int row);
    void reloadData();

    void actionClose();
    void actionTermsOfUse();
    void actionViewPrivacyPolicy();

    // "1.0.0.1": the short version, a full stop and the build number.
    static QString versionText();
    // "Signed in as Jane Doe (jane@example.com)", "Local profile", or
    // "Not signed in".
    static QString signedInText();

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    void buildView();
    void highlightCurrentRow();
    void openSignUp();
    void openAccountInfo();
    void openMyDetails();
    void writeToSupport();
    void openUploadedFiles();
    void signOut();
    void rate();
    void askForServer();
    void useServer(const QString& address);
    std::vector<MenuRow> localMenuRows();
    static void openDocument(const std::string& address);
};

}  // namespace inkvane
