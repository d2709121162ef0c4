#pragma once

#include "cloud/LoadingOverlayHost.h"

namespace inkvane {

// Lets the cloud services put up the application's loading overlay.
class OverlayHostBridge : public LoadingOverlayHost {
public:
    void show(QObject* presenter, std::function<void()> then) override;
    void hide(std::function<void()> then) override;
};

}  // namespace inkvane
