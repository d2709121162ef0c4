/*
 * Draws the strip above a stack of screens and turns a click or a key press into backRequested.
 * The owner calls setItems whenever the top screen changes, which rebuilds the buttons at both
 * ends from that screen's actions. The buttons sit in a layout, while the title lies outside it
 * and is placed by hand, so that it stays in the middle however wide the two ends are.
 */
#include "app/kit/NavigationBar.h"

#include "app/kit/ImageAssets.h"
#include "app/kit/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>

namespace inkvane {

namespace {

QString barButtonStyle()
{
    return QStringLiteral(
               "QToolButton { border: none; border-radius: 6px; padding: 5px 9px; color: %1; font-size: 14px; }"
               "QToolButton:hover { background: #EEF1F5; }"
               "QToolButton:pressed { background: %2; }"
               "QToolButton:disabled { color: #A9B1BA; }")
        .arg(Palette::navy().name(), Palette::borderGray().name());
}

}  // namespace

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
    , backButton_(new QToolButton(this))
    , title_(new QLabel(this))
    , leading_(new QHBoxLayout)
    , trailing_(new QHBoxLayout)
{
    setObjectName(QStringLiteral("navigationBar"));
    // Set on the bar, the style also reaches the buttons that fill makes later.
    setStyleSheet(barButtonStyle());
    backButton_->setObjectName(QStringLiteral("bBack"));
    backButton_->setIcon(ImageAssets::tintedIcon(QStringLiteral("chevron.left"), Palette::navy()));
    backButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A shortcut of its own: the button's text, set per screen, would
    // replace a shortcut given to the button with the text's mnemonic. Not
    // QKeySequence::Back, which some key schemes give Backspace, a key the
    // list keeps for deleting.
    auto* backShortcut = new QShortcut(this);
    backShortcut->setKeys({backKeys(), QKeySequence(Qt::Key_Back)});
    connect(backShortcut, &QShortcut::activated, this, [this] {
        // With no screen to go back to the button is hidden, and the keys then do nothing.
        // Otherwise they click the button, so keys and mouse both reach backRequested by way of
        // its clicked signal.
        if (backButton_->isVisible() && backButton_->isEnabled())
            backButton_->animateClick();
    });
    backButton_->setToolTip(tr("Back (%1)").arg(backKeys().toString(QKeySequence::NativeText)));
    backButton_->setCursor(Qt::PointingHandCursor);
    connect(backButton_, &QToolButton::clicked, this, &NavigationBar::backRequested);

    title_->setObjectName(QStringLiteral("navigationTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setStyleSheet(QStringLiteral("color: #111111; font-size: 16px; font-weight: 600;"));
    // The title lies on top of the buttons, so mouse events must pass through it to reach those it
    // overlaps.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(4);
    layout->addWidget(backButton_);
    layout->addLayout(leading_);
    // The stretch takes up the spare width and so pushes the trailing buttons to the right edge.
    layout->addStretch(1);
    layout->addLayout(trailing_);
}

QKeySequence NavigationBar::backKeys()
{
    return QKeySequence(Qt::ALT | Qt::Key_Left);
}

QSize NavigationBar::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), 48);
}

QString NavigationBar::title() const
{
    return title_->text();
}

void NavigationBar::setItems(const QString& backTitle, const QString& title, const QList<QAction*>& leading,
                             const QList<QAction*>& trailing)
{
    backButton_->setVisible(!backTitle.isEmpty());
    backButton_->setText(backTitle);
    title_->setText(title);
    fill(leading_, leading);
    fill(trailing_, trailing);
    centreTitle();
}

void NavigationBar::fill(QHBoxLayout* layout, const QList<QAction*>& actions)
{
    // takeAt hands over the layout item but leaves its widget alive under the bar, so both are
    // deleted.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (QAction* action : actions) {
        auto* button = new QToolButton;
        // The button takes its text, icon and enabled state from the action and follows later
        // changes to it. It does not own the action, which outlives the button when the bar is
        // refilled.
        button->setDefaultAction(action);
        button->setObjectName(action->objectName());
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(18, 18));
        layout->addWidget(button);
    }
}

void NavigationBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    centreTitle();
}

void NavigationBar::centreTitle()
{
    // Half the bar, but at least 200 pixels: a bar 800 wide gives a title of 400 starting at 200,
    // one 300 wide gives 200 starting at 50.
    const int titleWidth = std::max(width() / 2, 200);
    title_->setGeometry((width() - titleWidth) / 2, 0, titleWidth, height());
    title_->raise();
}

void NavigationBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xF7, 0xF8, 0xFA));
    painter.setPen(Palette::borderGray());
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace inkvane
