/*
 * Keeps a table of functions that make screens, and looks one up each time a screen is wanted.
 */
#include "app/kit/ScreenFactory.h"

#include "core/DebugLog.h"

#include <QHash>

namespace inkvane {

namespace {

QHash<QString, ScreenFactory::Maker>& makers()
{
    // Made on first use, so registering works however early it happens.
    static QHash<QString, ScreenFactory::Maker> registered;
    return registered;
}

QString keyOf(ScreenGroup group, const QString& className)
{
    // For example "Auth/SignUpViewController", so one class name can be registered in several
    // groups.
    return screenGroupName(group) + QLatin1Char('/') + className;
}

}  // namespace

void ScreenFactory::registerScreen(ScreenGroup group, const QString& className, Maker maker)
{
    makers().insert(keyOf(group, className), std::move(maker));
}

ViewController* ScreenFactory::instantiateScreen(ScreenGroup group, const QString& className, bool fullScreen)
{
    const auto maker = makers().constFind(keyOf(group, className));
    if (maker == makers().constEnd()) {
        debugLog("No screen " + className.toStdString() + " in the group " + screenGroupName(group).toStdString());
        return nullptr;
    }
    ViewController* screen = (*maker)();
    // When false, the style the screen was made with stays.
    if (fullScreen)
        screen->modalPresentationStyle = ViewController::ModalPresentationStyle::FullScreen;
    return screen;
}

}  // namespace inkvane
