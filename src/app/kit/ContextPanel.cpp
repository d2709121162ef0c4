/*
 * Frames a presented screen with a title bar and puts it into an area widget. The constructor
 * builds the layout and follows the screen's title; open() shows panel and area, then moves the
 * keyboard in. Escape and the close button meet in requestClose(), which asks the screen to
 * dismiss itself and hides nothing directly. The clean-up happens in hideEvent(), once the panel
 * itself has been hidden.
 */
#include "app/kit/ContextPanel.h"

#include "app/kit/Palette.h"
#include "app/kit/ViewController.h"

#include <QBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QToolButton>

namespace inkvane {

ContextPanel::ContextPanel(ViewController* screen, QWidget* area)
    : QFrame(area)
    , screen_(screen)
    , area_(area)
{
    setObjectName(QStringLiteral("contextPanel"));
    setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This call creates `title_`, which the title connection below writes to.
    layout->addWidget(buildTitleBar());
    layout->addWidget(screen, 1);
    connect(screen, &ViewController::navigationItemChanged, this,
            [this] { title_->setText(screen_->navigationTitle()); });

    if (auto* areaLayout = area->layout())
        areaLayout->addWidget(this);
}

QWidget* ContextPanel::buildTitleBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("contextPanelTitleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#contextPanelTitleBar { background: %1; border-top: 1px solid %2;"
                                      " border-bottom: 1px solid %2; }")
                           .arg(Palette::surface().name(), Palette::borderGray().name()));
    title_ = new QLabel(screen_->navigationTitle(), bar);
    title_->setObjectName(QStringLiteral("contextPanelTitle"));
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    auto* close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("bClosePanel"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(tr("Close (Esc)"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &ContextPanel::requestClose);

    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 4, 6, 4);
    layout->addWidget(title_, 1);
    layout->addWidget(close);
    return bar;
}

void ContextPanel::requestClose()
{
    if (screen_->modalPresentationStyle != ViewController::ModalPresentationStyle::FullScreen)
        screen_->dismiss(true);
}

void ContextPanel::open()
{
    show();
    if (area_)
        area_->show();
    focusFirstControl();
}

void ContextPanel::focusFirstControl()
{
    // The focus chain is a ring that starts after the screen, so leaving the screen's descendants
    // ends the walk. Visibility is judged relative to the screen, which works even while something
    // around it is still hidden. If no control qualifies, the focus stays where it was.
    for (QWidget* next = screen_->nextInFocusChain(); next && screen_->isAncestorOf(next);
         next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(screen_) && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Escape that no control inside has taken for itself.
void ContextPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        requestClose();
        return;
    }
    QFrame::keyPressEvent(event);
}

// Only a panel closed for good takes its area away, not one hidden with
// the screen around it.
void ContextPanel::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // isHidden() is true only for a widget hidden explicitly. When just an ancestor disappears it
    // stays false, and the area and the saved focus are kept for the return.
    if (!isHidden())
        return;
    if (area_)
        area_->hide();
    focusReturn_.restore();
}

}  // namespace inkvane
