#pragma once

#include "app/kit/AppSettings.h"
#include "app/kit/LoadingViewController.h"
#include "app/kit/ViewController.h"
#include "cloud/FirebaseImageManager.h"
#include "cloud/QtSettingsStore.h"
#include "platform/testing/ScriptedAlertPresenter.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace inkvane::testing {

// A settings file of its own in a temporary folder, installed as the
// application's settings (and the image hosting's) while it lives.
class TempSettings {
public:
    TempSettings()
        : store_(std::make_unique<QtSettingsStore>(directory_.filePath(QStringLiteral("settings.ini"))))
    {
        AppSettings::install(store_.get());
        FirebaseImageManager::shared().setSettingsStore(store_.get());
    }
    ~TempSettings()
    {
        AppSettings::install(nullptr);
        FirebaseImageManager::shared().setSettingsStore(&QtSettingsStore::shared());
    }

    QtSettingsStore& store() { return *store_; }
    QString path() const { return directory_.path(); }

private:
    QTemporaryDir directory_;
    std::unique_ptr<QtSettingsStore> store_;
};

// Overlay transitions finish on the next turn of the event loop.
class InstantOverlay {
public:
    InstantOverlay() { LoadingViewController::setTransitionDuration(0); }
    ~InstantOverlay()
    {
        LoadingViewController& overlay = LoadingViewController::shared();
        if (overlay.view())
            overlay.hide(nullptr);
        // Best effort: the next test starts from a hidden overlay either way.
        static_cast<void>(QTest::qWaitFor([&] { return overlay.state() == LoadingViewController::State::Hidden; }));
        overlay.presented = false;
        overlay.completePresenting = nullptr;
        overlay.completeDismissing = nullptr;
    }
};

template <typename Predicate>
bool waitUntil(Predicate predicate, int milliseconds = 5000)
{
    return QTest::qWaitFor(predicate, milliseconds);
}

// The visible screen of that class in `window` that presents nothing over
// itself, once there is one.
template <typename Screen>
Screen* shownScreen(QWidget* window, int milliseconds = 5000)
{
    Screen* found = nullptr;
    waitUntil([&] {
        for (Screen* screen : window->findChildren<Screen*>()) {
            if (screen->isVisible() && !screen->presentedViewController())
                found = screen;
        }
        return found != nullptr;
    }, milliseconds);
    return found;
}

// The `count`th alert presented, once it has been.
inline const AlertRequest* waitForAlert(const ScriptedAlertPresenter& alerts, std::size_t count)
{
    waitUntil([&] { return alerts.presented().size() >= count; }, 10000);
    return alerts.presented().size() >= count ? &alerts.presented()[count - 1].request : nullptr;
}

// The loading overlay is down and a new one may be shown.
inline bool overlayIsFree()
{
    return waitUntil([] {
        auto& overlay = LoadingViewController::shared();
        return overlay.state() == LoadingViewController::State::Hidden && !overlay.presented;
    });
}

}  // namespace inkvane::testing
