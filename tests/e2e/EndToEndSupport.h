/*
 * Finds widgets by type among the application's open windows, waiting for them if need be, and
 * captures what the display shows at a widget's place.
 */
#pragma once

// What the end-to-end tests share: finding the real application's widgets
// on the display, and screenshots left for a person to look at.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace inkvane::testing {

// In milliseconds, as qWaitFor expects.
inline constexpr int patience = 20000;

template <typename T>
T* visibleWidget()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // The window itself is checked separately because findChildren returns only its
        // descendants.
        if (auto* found = qobject_cast<T*>(top); found && found->isVisible())
            return found;
        for (T* found : top->findChildren<T*>()) {
            if (found->isVisible())
                return found;
        }
    }
    return nullptr;
}

template <typename T>
T* waitForWidget()
{
    T* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (found = visibleWidget<T>()) != nullptr; }, patience))
        << T::staticMetaObject.className() << " never appeared";
    // Null after a timeout, since EXPECT records the failure without stopping; callers have to
    // check.
    return found;
}

inline QImage screenshotOf(QWidget* widget, const QString& name)
{
    // Lets pending events, repaints among them, run before the picture is taken.
    QApplication::processEvents();
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    // Window id 0 captures the screen itself and not the widget's own drawing.
    const QPixmap shot = widget->screen()->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height());
    shot.save(QStringLiteral(INKVANE_SCREENSHOT_DIR "/%1.png").arg(name));
    return shot.toImage();
}

}  // namespace inkvane::testing
