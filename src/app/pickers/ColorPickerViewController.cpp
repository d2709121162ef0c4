/*
 * Embeds Qt's colour dialog as a plain widget and passes each choice to the delegate together with
 * the entry. A colour selected in the chooser and the "No colour" button both end in report, and
 * noColorChosen_ remembers which of them came last. Done uses that flag to decide what to report
 * before it dismisses the screen. The event filter moves the Tab key between the chooser's fields
 * and the buttons.
 */
#include "app/pickers/ColorPickerViewController.h"

#include "app/pickers/ColorPickerViewControllerDelegate.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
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
    // Drops the dialog's window flag so that the layout can place it inside this screen.
    colorPicker_->setWindowFlags(Qt::Widget);
    // A native dialog could not be embedded, and the chooser's own buttons would duplicate those
    // below.
    colorPicker_->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons);
    auto* buttons = new QDialogButtonBox(this);
    bNoColor_ = buttons->addButton(tr("No colour"), QDialogButtonBox::ResetRole);
    bNoColor_->setObjectName(QStringLiteral("bNoColor"));
    bNoColor_->setToolTip(tr("Make it transparent"));
    // Otherwise this button could become the default while focused and take Enter from Done.
    bNoColor_->setAutoDefault(false);
    bDone_ = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    bDone_->setObjectName(QStringLiteral("bDone"));
    bDone_->setDefault(true);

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
    connect(bDone_, &QPushButton::clicked, this, &ColorPickerViewController::pickerFinished);
    for (QLineEdit* field : colorPicker_->findChildren<QLineEdit*>())
        field->installEventFilter(this);
}

// The chooser was made as a window of its own and its fields keep Tab
// among themselves: here Tab goes from field to field and on to the
// buttons.
bool ColorPickerViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const QList<QWidget*> stops = tabStops();
        // A field that is not among the stops gives -1 and keeps its normal key handling.
        const int current = stops.indexOf(qobject_cast<QWidget*>(watched));
        if (plain && current >= 0 && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            // Adding the size keeps the index from going negative: with 5 stops, going back from 0
            // gives (0 - 1 + 5) % 5 = 4, the last one.
            const int target = (current + (forward ? 1 : -1) + stops.size()) % stops.size();
            stops[target]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}

// Where Tab goes in the picker, in order: the chooser's fields, then the
// buttons below.
QList<QWidget*> ColorPickerViewController::tabStops() const
{
    QList<QWidget*> stops;
    for (QWidget* child : colorPicker_->findChildren<QWidget*>()) {
        // A child with a focus proxy is left out, because focus given to it would land on the
        // proxy instead.
        if ((child->focusPolicy() & Qt::TabFocus) && !child->focusProxy() && child->isVisibleTo(this) && child->isEnabled())
            stops << child;
    }
    for (QWidget* button : {static_cast<QWidget*>(bNoColor_), static_cast<QWidget*>(bDone_)}) {
        if (button->isVisibleTo(this))
            stops << button;
    }
    return stops;
}

void ColorPickerViewController::viewDidLoad()
{
    bNoColor_->setVisible(allowsTransparency);
    // Opened on a transparent colour, Done without a new selection reports transparent again, not
    // the chooser's colour.
    noColorChosen_ = allowsTransparency && currentItemColor && currentItemColor->alpha() == 0;
    // Without the blocker, setting the first colour would run colorSelected, which clears
    // noColorChosen_ and reports a colour the user never picked.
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
    // The screen stays open, so a colour can still be selected afterwards and replaces this
    // choice.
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
