#pragma once

#include "app/auth/AuthViewController.h"

namespace inkvane {

// The sign-in mode of the authentication screen.
class SignInViewController : public AuthViewController {
    Q_OBJECT
public:
    explicit SignInViewController(QWidget* parent = nullptr);
};

}  // namespace inkvane
