/*
 * Tells the screen factory which classes it can build and under which group. AppDelegate runs this
 * during launch before it instantiates the signature list, and asks for that list with the same
 * Main group as given here. The editor registers its own screens, so a new editor screen belongs
 * in EditorScreens rather than in this list.
 */
#include "app/root/AppScreens.h"

#include "app/account/AccountInfoViewController.h"
#include "app/account/MyDetailsViewController.h"
#include "app/account/AccountViewController.h"
#include "app/auth/AppleAuthLoginViewController.h"
#include "app/auth/SignInViewController.h"
#include "app/auth/SignUpViewController.h"
#include "app/editor/EditorScreens.h"
#include "app/kit/ScreenFactory.h"
#include "app/list/SignatureTableViewController.h"

namespace inkvane {

void AppScreens::registerAll()
{
    ScreenFactory::registerScreen<SignatureTableViewController>(ScreenGroup::Main);
    ScreenFactory::registerScreen<SignInViewController>(ScreenGroup::Auth);
    ScreenFactory::registerScreen<SignUpViewController>(ScreenGroup::Auth);
    ScreenFactory::registerScreen<AppleAuthLoginViewController>(ScreenGroup::Auth);
    ScreenFactory::registerScreen<AccountViewController>(ScreenGroup::Account);
    ScreenFactory::registerScreen<AccountInfoViewController>(ScreenGroup::Account);
    ScreenFactory::registerScreen<MyDetailsViewController>(ScreenGroup::Account);
    EditorScreens::registerAll();
}

}  // namespace inkvane
