#pragma once

#include <QLabel>

class QTimer;

namespace inkvane {

// One line under the preview that says how the last save to the account
// went: while it runs, briefly once it has succeeded, and until the next
// save when it failed.
class SaveStatusLine : public QLabel {
    Q_OBJECT
public:
    // How long "Saved to your account" stays.
    static constexpr int savedShownMilliseconds = 4000;

    explicit SaveStatusLine(QWidget* parent = nullptr);

    void showSaving();
    void showSaved();
    void showFailed(const QString& reason);
    // No account is signed in: the device holds the only copy.
    void showDeviceOnly();

private:
    void showText(const QString& text, bool problem);

    QTimer* hideTimer_;
};

}  // namespace inkvane
