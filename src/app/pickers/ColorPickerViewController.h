#pragma once

#include "app/kit/ViewController.h"
#include "model/SignatureEntry.h"

#include <QColor>

#include <optional>

class QColorDialog;

namespace inkvane {

class ColorPickerViewControllerDelegate;

// Lets the user pick one colour with the desktop's colour chooser, shown
// inside this sheet. Every colour selected is reported at once, so the
// preview follows; Done reports the last one again and closes; closing
// the sheet otherwise reports nothing more.
class ColorPickerViewController : public ViewController {
    Q_OBJECT
public:
    explicit ColorPickerViewController(QWidget* parent = nullptr);

    ColorPickerViewControllerDelegate* delegate = nullptr;
    std::optional<QColor> currentItemColor;
    std::optional<SignatureEntry> entry;

    QColorDialog* colorPicker() const { return colorPicker_; }

public slots:
    void colorSelected(const QColor& color);
    void pickerFinished();

protected:
    void viewDidLoad() override;

private:
    QColorDialog* colorPicker_;
};

}  // namespace inkvane
