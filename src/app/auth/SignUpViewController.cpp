/*
 * Fixes the shared authentication screen to its sign-up mode, with that mode's object name and
 * title.
 */
#include "app/auth/SignUpViewController.h"

namespace inkvane {

SignUpViewController::SignUpViewController(QWidget* parent)
    : AuthViewController(Mode::SignUp, parent)
{
    setObjectName(QStringLiteral("SignUpViewController"));
    setNavigationTitle(tr("Create Account"));
}

}  // namespace inkvane
