/*
 * Fixes the shared authentication screen to its sign-in mode, with that mode's object name and
 * title.
 */
#include "app/auth/SignInViewController.h"

namespace inkvane {

SignInViewController::SignInViewController(QWidget* parent)
    : AuthViewController(Mode::SignIn, parent)
{
    setObjectName(QStringLiteral("SignInViewController"));
    setNavigationTitle(tr("Sign In"));
}

}  // namespace inkvane
