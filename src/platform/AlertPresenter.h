#pragma once

#include "platform/AlertRequest.h"

class QWidget;

namespace inkvane {

// Shows alerts, action sheets and menus over a screen. Presenting never
// blocks: the chosen button's handler runs later, on the main thread.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void present(QWidget* presenter, AlertRequest request) = 0;
};

}  // namespace inkvane
