#pragma once

#include "platform/AlertPresenter.h"

namespace inkvane {

// Shows each alert as an AlertDialog over the presenter's window.
class DialogAlertPresenter : public AlertPresenter {
public:
    void present(QWidget* presenter, AlertRequest request) override;
};

}  // namespace inkvane
