#pragma once

#include "app/auth/AuthViewController.h"

namespace inkvane {

// The sign-up mode of the authentication screen.
class SignUpViewController : public AuthViewController {
    Q_OBJECT
public:
    explicit SignUpViewController(QWidget* parent = nullptr);
};

}  // namespace inkvane
