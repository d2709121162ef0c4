/*
 * Builds a sheet from an AlertRequest and turns the user's choice into a call of that button's
 * handler. The constructor lays out only the parts the request holds; showing the dialog then
 * centres it and places the keyboard. Clicks, choose() and Escape on a cancel choice meet in
 * chooseAt(), which closes the dialog before it runs the handler. The timer, and Escape on an
 * alert without buttons, go through reject() and run none. Both ways pass through done(), which
 * gives the focus back.
 */
#include "platform/AlertDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace inkvane {

namespace {

// Qt style sheets write the "::" of a namespaced class as "--"; the "#" selectors match the object
// names set in buildContent().
const QString dialogStyle = QStringLiteral(R"(
inkvane--AlertDialog { background: #FDFDFE; border: 1px solid #C9CED3; border-radius: 0px; }
QLabel#alertTitle { color: #111111; font-size: 16px; font-weight: 600; }
QLabel#alertMessage { color: #3D4650; font-size: 14px; }
QLineEdit { background: #FDFDFE; color: #3D4650; border: 1px solid #DDE1E4; border-radius: 8px;
            padding: 6px 10px; font-size: 14px; }
QPushButton { background: #F2F4F6; border: none; border-radius: 8px; padding: 8px 18px;
              font-size: 14px; min-height: 20px; }
QPushButton:hover { background: #E6EAEE; }
QPushButton:pressed { background: #D8DDE2; }
QPushButton:focus { outline: none; border: 1px solid #1338E5; }
)");

QString colourOfStyle(AlertButtonStyle style)
{
    return style == AlertButtonStyle::Destructive ? QStringLiteral("#D92D20") : QStringLiteral("#007AFF");
}

}  // namespace

AlertDialog::AlertDialog(AlertRequest request, QWidget* parent)
    : QDialog(parent, Qt::Sheet | Qt::FramelessWindowHint)
    , request_(std::move(request))
{
    setObjectName(QStringLiteral("alertDialog"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(dialogStyle);
    setWindowTitle(request_.title.isEmpty() ? QStringLiteral("Inkvane") : request_.title);
    buildContent();
    // Passing this as context cancels the timer's call if the dialog is destroyed before the time
    // is up.
    if (request_.autoDismissAfter)
        QTimer::singleShot(*request_.autoDismissAfter, this, &QDialog::reject);
}

void AlertDialog::buildContent()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(10);
    setMinimumWidth(request_.buttons.size() > 2 ? 340 : 300);
    setMaximumWidth(460);

    if (!request_.title.isEmpty()) {
        auto* title = new QLabel(request_.title, this);
        title->setObjectName(QStringLiteral("alertTitle"));
        title->setWordWrap(true);
        title->setAlignment(Qt::AlignHCenter);
        title->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(title);
    }
    if (!request_.message.isEmpty()) {
        auto* message = new QLabel(request_.message, this);
        message->setObjectName(QStringLiteral("alertMessage"));
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignHCenter);
        message->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(message);
    }
    if (request_.textField) {
        textField_ = new QLineEdit(request_.textField->text, this);
        textField_->setObjectName(QStringLiteral("alertTextField"));
        textField_->setPlaceholderText(request_.textField->placeholder);
        layout->addWidget(textField_);
    }
    if (!request_.buttons.empty()) {
        layout->addSpacing(6);
        layout->addWidget(buildButtons());
    }
}

QWidget* AlertDialog::buildButtons()
{
    auto* box = new QWidget(this);
    // An action sheet stacks even two choices: an Alert with two buttons gets a row, an
    // ActionSheet with two or an Alert with three gets a column.
    const bool sideBySide = request_.kind == AlertKind::Alert && request_.buttons.size() == 2;
    QBoxLayout* layout = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(box))
                                    : static_cast<QBoxLayout*>(new QVBoxLayout(box));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (int i = 0; i < static_cast<int>(request_.buttons.size()); ++i) {
        QPushButton* button = makeButton(request_.buttons[i], i);
        // Only the first button of Default style qualifies: for Destructive, Default, Default it
        // is the second. Without one, defaultButton_ stays null and showEvent() leaves the focus
        // alone.
        if (!defaultButton_ && request_.buttons[i].style == AlertButtonStyle::Default) {
            button->setDefault(true);
            defaultButton_ = button;
        }
        layout->addWidget(button);
    }
    return box;
}

QPushButton* AlertDialog::makeButton(const AlertButton& choice, int index)
{
    auto* button = new QPushButton(choice.title, this);
    button->setObjectName(QStringLiteral("alertButton_") + choice.title);
    button->setCursor(Qt::PointingHandCursor);
    // A colour given with the choice wins over the one its style implies. The background is
    // written as HexArgb to keep its transparency, which a plain name() would drop.
    QString style = QStringLiteral("color: %1;").arg(choice.textColor ? choice.textColor->name() : colourOfStyle(choice.style));
    if (choice.backgroundColor)
        style += QStringLiteral("background: %1;").arg(choice.backgroundColor->name(QColor::HexArgb));
    if (choice.style == AlertButtonStyle::Cancel)
        style += QStringLiteral("font-weight: 600;");
    button->setStyleSheet(style);
    // Capturing the index rather than the title lets two buttons with equal titles each run their
    // own handler.
    connect(button, &QPushButton::clicked, this, [this, index] { chooseAt(index); });
    return button;
}

// Titles are compared exactly and the first match wins; from there it runs the same path as a
// click.
bool AlertDialog::choose(const QString& title)
{
    for (int i = 0; i < static_cast<int>(request_.buttons.size()); ++i) {
        if (request_.buttons[i].title == title) {
            chooseAt(i);
            return true;
        }
    }
    return false;
}

// The index must be a valid position in request_.buttons, as it is not checked here.
void AlertDialog::chooseAt(int index)
{
    // Handler and text are copied out before closing, because WA_DeleteOnClose may destroy the
    // dialog, and request_ with it, while the handler is still running, for instance if it spins
    // an event loop.
    const AlertButton::Handler handler = request_.buttons[index].handler;
    const QString fieldText = textField_ ? textField_->text() : QString();
    accept();
    if (handler)
        handler(fieldText);
}

// The pointer leads into request_, so it is good only while the dialog lives.
const AlertButton* AlertDialog::cancelButton() const
{
    for (const AlertButton& button : request_.buttons) {
        if (button.style == AlertButtonStyle::Cancel)
            return &button;
    }
    return nullptr;
}

// The keyboard goes back where it was before the alert, before any choice's
// handler runs (which may open another alert).
void AlertDialog::done(int result)
{
    QDialog::done(result);
    focusReturn_.restore();
}

void AlertDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would turn Escape into reject() whatever the buttons are, so only the other keys
    // reach it.
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Escape answers the cancel choice; an alert without one (other than a
    // bare notice) waits for a real choice.
    if (const AlertButton* cancel = cancelButton())
        choose(cancel->title);
    else if (request_.buttons.empty())
        reject();
}

void AlertDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Comes after the base class's handling, which may position the dialog itself.
    centreOverParent();
    if (textField_)
        textField_->setFocus();
    else if (defaultButton_)
        defaultButton_->setFocus();
}

void AlertDialog::centreOverParent()
{
    // The size must be settled first, since the offset is half of it: a 300 by 160 dialog has its
    // corner 150 left of and 80 above the host's centre. Without a parent the position is left as
    // it is.
    adjustSize();
    if (QWidget* host = parentWidget() ? parentWidget()->window() : nullptr) {
        const QPoint centre = host->mapToGlobal(host->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
}

}  // namespace inkvane
