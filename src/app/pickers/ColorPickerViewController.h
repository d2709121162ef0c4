#pragma once

#include "app/kit/ViewController.h"
#include "model/SignatureEntry.h"

#include <QColor>

#include <optional>

class QColorDialog;
class QPushButton;

namespace inkvane {

class ColorPickerViewControllerDelegate;

// Lets the user pick one colour with the desktop's colour chooser, shown
// inside this screen. Every colour selected is reported at once, so the
// preview follows; Done reports the last one again and closes; closing
// otherwise (Escape, the close button) reports nothing more. Colours are
// stored opaque or not at all, so the chooser offers no alpha channel (it
// then reports every colour opaque); where the target may be transparent,
// "No colour" reports the fully transparent colour.
class ColorPickerViewController : public ViewController {
    Q_OBJECT
public:
    explicit ColorPickerViewController(QWidget* parent = nullptr);

    ColorPickerViewControllerDelegate* delegate = nullptr;
    std::optional<QColor> currentItemColor;
    std::optional<SignatureEntry> entry;
    // Set by the opener before the screen loads.
    bool allowsTransparency = false;

    QColorDialog* colorPicker() const { return colorPicker_; }

public slots:
    void colorSelected(const QColor& color);
    void pickerFinished();
    // Reports the fully transparent colour, which is stored as no colour.
    void actionNoColor();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> tabStops() const;
    void report(const QColor& color);

    QColorDialog* colorPicker_;
    QPushButton* bNoColor_;
    QPushButton* bDone_ = nullptr;
    // "No colour" is the choice until a colour is selected.
    bool noColorChosen_ = false;
};

}  // namespace inkvane
