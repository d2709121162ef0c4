/*
 * Turns a screen group into the fixed text that ScreenFactory uses in its keys and log lines.
 */
#include "app/kit/ScreenGroup.h"

namespace inkvane {

QString screenGroupName(ScreenGroup group)
{
    switch (group) {
    case ScreenGroup::Main:
        return QStringLiteral("Main");
    case ScreenGroup::Auth:
        return QStringLiteral("Auth");
    case ScreenGroup::Account:
        return QStringLiteral("Account");
    case ScreenGroup::Utilities:
        return QStringLiteral("Utilities");
    case ScreenGroup::Fonts:
        return QStringLiteral("Fonts");
    case ScreenGroup::ColorPicker:
        return QStringLiteral("ColorPicker");
    case ScreenGroup::CoreUtility:
        return QStringLiteral("CoreUtility");
    }
    // Reached only by a value outside the enum; there is no default case, so compilers can warn of
    // an unhandled group.
    return {};
}

}  // namespace inkvane
