#pragma once

#include "app/kit/ScreenGroup.h"
#include "app/kit/ViewController.h"

#include <functional>

namespace inkvane {

// Makes screens by group and bare class name ("SignUpViewController"), the
// way the application's layouts are looked up. Each screen class is
// registered once at start-up (see AppScreens); a test may register a
// stand-in under the same name, which replaces the first.
class ScreenFactory {
public:
    using Maker = std::function<ViewController*()>;

    static void registerScreen(ScreenGroup group, const QString& className, Maker maker);
    template <typename T>
    static void registerScreen(ScreenGroup group)
    {
        registerScreen(group, className<T>(), [] { return new T; });
    }

    // Null (and a log line) when the group has no such screen: a packaging
    // error.
    static ViewController* instantiateScreen(ScreenGroup group, const QString& className, bool fullScreen);

    template <typename T>
    static QString className()
    {
        const QString qualified = QString::fromLatin1(T::staticMetaObject.className());
        return qualified.mid(qualified.lastIndexOf(QLatin1Char(':')) + 1);
    }
};

template <typename T>
T* instantiateScreen(ScreenGroup group, bool fullScreen = false)
{
    return qobject_cast<T*>(ScreenFactory::instantiateScreen(group, ScreenFactory::className<T>(), fullScreen));
}

}  // namespace inkvane
