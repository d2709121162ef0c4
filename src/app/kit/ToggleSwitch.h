#pragma once

#include <QAbstractButton>

namespace inkvane {

// An on/off switch drawn as a pill with a sliding knob. Clicking or Space
// flips it and sends `toggled`.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(const QString& objectName, QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    // Changes the state without telling anyone (for showing a record).
    void showOn(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace inkvane
