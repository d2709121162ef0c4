#include "app/pickers/ColorPickerViewController.h"

#include "app/pickers/ColorPickerViewControllerDelegate.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace inkvane {

ColorPickerViewController::ColorPickerViewController(QWidget* parent)
    : ViewController(parent)
    , colorPicker_(new QColorDialog(this))
{
    setObjectName(QStringLiteral("ColorPickerViewController"));
    setNavigationTitle(tr("Colour"));
    colorPicker_->setObjectName(QStringLiteral("colorPicker"));
    colorPicker_->setWindowFlags(Qt::Widget);
    colorPicker_->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons);
    auto* buttons = new QDialogButtonBox(this);
    bNoColor_ = buttons->addButton(tr("No colour"), QDialogButtonBox::ResetRole);
    bNoColor_->setObjectName(QStringLiteral("bNoColor"));
    bNoColor_->setToolTip(tr("Make it transparent"));
    bNoColor_->setAutoDefault(false);
    QPushButton* done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    done->setObjectName(QStringLiteral("bDone"));
    done->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 8, 8);
    layout->addWidget(colorPicker_);
    layout->addWidget(buttons);

    connect(colorPicker_, &QColorDialog::currentColorChanged, this, &ColorPickerViewController::colorSelected);
    // The chooser is a dialog of its own: Escape or Enter typed inside it
    // would close only the chooser and leave this screen empty.
    connect(colorPicker_, &QDialog::rejected, this, [this] { dismiss(true); });
    connect(colorPicker_, &QDialog::accepted, this, &ColorPickerViewController::pickerFinished);
    connect(bNoColor_, &QPushButton::clicked, this, &ColorPickerViewController::actionNoColor);
    connect(done, &QPushButton::clicked, this, &ColorPickerViewController::pickerFinished);
}

void ColorPickerViewController::viewDidLoad()
{
    bNoColor_->setVisible(allowsTransparency);
    noColorChosen_ = allowsTransparency && currentItemColor && currentItemColor->alpha() == 0;
    const QSignalBlocker blocker(colorPicker_);
    colorPicker_->setCurrentColor(currentItemColor.value_or(QColor(Qt::black)));
}

void ColorPickerViewController::colorSelected(const QColor& color)
{
    noColorChosen_ = false;
    report(color);
}

void ColorPickerViewController::actionNoColor()
{
    noColorChosen_ = true;
    report(QColor(0, 0, 0, 0));
}

void ColorPickerViewController::pickerFinished()
{
    report(noColorChosen_ ? QColor(0, 0, 0, 0) : colorPicker_->currentColor());
    dismiss(true);
}

void ColorPickerViewController::report(const QColor& color)
{
    if (delegate)
        delegate->colorChosen(color, entry);
}

}  // namespace inkvane
