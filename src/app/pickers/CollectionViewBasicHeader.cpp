/*
 * Keeps a bold, bottom-aligned title label as large as the header widget by resizing it on every
 * resize event.
 */
#include "app/pickers/CollectionViewBasicHeader.h"

#include "app/kit/Palette.h"

#include <QLabel>

namespace inkvane {

CollectionViewBasicHeader::CollectionViewBasicHeader(QWidget* parent)
    : QWidget(parent)
    , titleLabel_(new QLabel(this))
{
    setObjectName(QStringLiteral("CollectionViewBasicHeader"));
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    titleLabel_->setContentsMargins(4, 0, 4, 8);
    titleLabel_->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(Palette::navy().name()));
}

void CollectionViewBasicHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the label, so without this it would keep its old size.
    titleLabel_->setGeometry(rect());
}

}  // namespace inkvane
