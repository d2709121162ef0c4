#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace inkvane {

// The seam through which the cloud services put up and take down the
// application's loading overlay. The default host shows nothing and runs
// `then` at once; the application installs its overlay at start-up.
class LoadingOverlayHost {
public:
    virtual ~LoadingOverlayHost() = default;

    static LoadingOverlayHost& current();
    static void install(std::unique_ptr<LoadingOverlayHost> host);

    virtual void show(QObject* presenter, std::function<void()> then);
    virtual void hide(std::function<void()> then);
};

}  // namespace inkvane
