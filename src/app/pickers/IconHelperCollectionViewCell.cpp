/*
 * Draws one tile of the icon grid and turns input on it into two outcomes: the tapped signal when
 * the tile is chosen, and a call to the delegate when its delete button is used. Both carry the
 * public `indexPath` as it is at that moment, so whoever reuses a cell must update that field
 * along with the picture. Hover and the current mark are flags that paintEvent() reads together
 * with the focus; the picture itself is a child label.
 */
#include "app/pickers/IconHelperCollectionViewCell.h"

#include "app/kit/Palette.h"
#include "app/pickers/IconHelperCollectionViewCellDelegate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace inkvane {
namespace {

constexpr int deleteSide = 22;

}  // namespace

IconHelperCollectionViewCell::IconHelperCollectionViewCell(QWidget* parent)
    : QWidget(parent)
    , ivIcon_(new QLabel(this))
    , bDelete_(new QToolButton(this))
{
    setObjectName(QStringLiteral("IconHelperCollectionViewCell"));
    setFixedSize(side, side);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    ivIcon_->setObjectName(QStringLiteral("ivIcon"));
    ivIcon_->setAlignment(Qt::AlignCenter);
    // Lets mouse events over the image reach the cell itself, so a click there counts as a click
    // on the tile.
    ivIcon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    ivIcon_->setGeometry((side - imageSide) / 2, (side - imageSide) / 2, imageSide, imageSide);

    bDelete_->setObjectName(QStringLiteral("bDelete"));
    bDelete_->setText(QStringLiteral("✕"));
    bDelete_->setToolTip(tr("Delete this image"));
    bDelete_->setAccessibleName(tr("Delete this image"));
    bDelete_->setFocusPolicy(Qt::NoFocus);
    bDelete_->setFixedSize(deleteSide, deleteSide);
    // Half the side as radius makes the button round: 22 gives 11px.
    bDelete_->setStyleSheet(QStringLiteral("QToolButton { background: #d03030; color: white; border: 2px solid white;"
                                           " border-radius: %1px; font-weight: bold; }"
                                           "QToolButton:hover { background: #b02020; }")
                                .arg(deleteSide / 2));
    bDelete_->hide();
    connect(bDelete_, &QToolButton::clicked, this, &IconHelperCollectionViewCell::actionDelete);
}

void IconHelperCollectionViewCell::showThumbnail(const QPixmap& thumbnail, const QString& address,
                                                 const QString& name)
{
    ivIcon_->setPixmap(thumbnail);
    setToolTip(address);
    setAccessibleName(name);
}

void IconHelperCollectionViewCell::setCurrent(bool current)
{
    current_ = current;
    setAccessibleDescription(current ? tr("Current choice") : QString());
    update();
}

void IconHelperCollectionViewCell::setDeleteVisible(bool visible)
{
    bDelete_->setVisible(visible);
    // The button overlaps the image's corner (it starts at x 54, the image ends at 68), so it must
    // lie on top.
    bDelete_->raise();
}

void IconHelperCollectionViewCell::actionDelete()
{
    if (delegate)
        delegate->didTapDelete(indexPath);
}

void IconHelperCollectionViewCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    bDelete_->move(width() - deleteSide, 0);
}

void IconHelperCollectionViewCell::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the tile chooses nothing, so a press can be taken back by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit tapped(indexPath);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void IconHelperCollectionViewCell::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit tapped(indexPath);
        return;
    case Qt::Key_Delete:
        // The key works only while the button shows.
        if (bDelete_->isVisible()) {
            actionDelete();
            return;
        }
        break;
    default:
        break;
    }
    // The base class ignores the key, which passes it on to the parent; arrow keys reach the grid
    // that way.
    QWidget::keyPressEvent(event);
}

void IconHelperCollectionViewCell::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void IconHelperCollectionViewCell::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

void IconHelperCollectionViewCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 3.5 puts a 1 pixel border on whole pixels and leaves room for the blue frame:
    // at 2.5 with a 3 pixel pen it reaches out to 1.0, still inside the widget.
    const QRectF tile = QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5);
    painter.setBrush(hovered_ ? QColor(0xEE, 0xF2, 0xF8) : QColor(Qt::white));
    painter.setPen(QPen(hasFocus() ? Palette::navy() : Palette::borderGray(), hasFocus() ? 2 : 1));
    painter.drawRoundedRect(tile, 6, 6);
    if (current_) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Palette::accentBlue(), 3));
        painter.drawRoundedRect(tile.adjusted(-1, -1, 1, 1), 7, 7);
    }
}

}  // namespace inkvane
