/*
 * Registers the main, sign-in and account screens with ScreenFactory in one call; the editor's
 * screens join through EditorScreens only when INKVANE_HAS_EDITOR is defined, so a build without
 * the editor needs neither its header nor its code.
 */
#include "AppScreens.h"

#include "AccountViewController.h"
#include "ScreenFactory.h"
#include "SignInViewController.h"
#include "SignUpViewController.h"
#include "SignatureTableViewController.h"

#ifdef INKVANE_HAS_EDITOR
#include "EditorScreens.h"
#endif

namespace inkvane {

void AppScreens::registerAll()
{
    ScreenFactory::registerScreen<SignatureTableViewController>(ScreenGroup::Main);
    ScreenFactory::registerScreen<SignInViewController>(ScreenGroup::Auth);
    ScreenFactory::registerScreen<SignUpViewController>(ScreenGroup::Auth);
    ScreenFactory::registerScreen<AccountViewController>(ScreenGroup::Account);
#ifdef INKVANE_HAS_EDITOR
    EditorScreens::registerAll();
#endif
}

}  // namespace inkvane
