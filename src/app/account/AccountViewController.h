#pragma once

#include "app/auth/AuthViewControllerDelegate.h"
#include "app/kit/SimpleButtonTableViewCellDelegate.h"
#include "app/kit/ViewController.h"

class QLabel;

namespace inkvane {

class SimpleButtonTableViewCell;

// The account screen: who is signed in, with Sign Out (or Sign Up/Sign In
// when nobody is).
class AccountViewController : public ViewController,
                              public SimpleButtonTableViewCellDelegate,
                              public AuthViewControllerDelegate {
    Q_OBJECT
public:
    explicit AccountViewController(QWidget* parent = nullptr);

    bool showBackButton = false;
    QLabel* lEmail = nullptr;

    void didPressButton(const std::optional<IndexPath>& indexPath,
                        const std::optional<QString>& buttonIdentifier) override;
    void didCompleteAuthentication() override;

protected:
    void viewDidLoad() override;

private:
    void refresh();
    void signOut();
    void openSignIn();

    SimpleButtonTableViewCell* accountButton_ = nullptr;
    SimpleButtonTableViewCell* closeButton_ = nullptr;
};

}  // namespace inkvane
