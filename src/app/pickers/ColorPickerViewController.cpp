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
    QPushButton* done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    done->setObjectName(QStringLiteral("bDone"));
    done->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 16, 16);
    layout->addWidget(colorPicker_);
    layout->addWidget(buttons);

    connect(colorPicker_, &QColorDialog::currentColorChanged, this, &ColorPickerViewController::colorSelected);
    connect(done, &QPushButton::clicked, this, &ColorPickerViewController::pickerFinished);
}

void ColorPickerViewController::viewDidLoad()
{
    const QSignalBlocker blocker(colorPicker_);
    colorPicker_->setCurrentColor(currentItemColor.value_or(QColor(Qt::black)));
}

void ColorPickerViewController::colorSelected(const QColor& color)
{
    if (delegate)
        delegate->colorChosen(color, entry);
}

void ColorPickerViewController::pickerFinished()
{
    if (delegate)
        delegate->colorChosen(colorPicker_->currentColor(), entry);
    dismiss(true);
}

}  // namespace inkvane
