/*
 * Builds a menu row as a bordered panel with an icon and a title: the constructor lays out the
 * empty parts, and configure fills them and keeps the icon's name for reading back.
 */
#include "app/account/AccountTableViewCell.h"

#include "app/kit/ImageAssets.h"
#include "app/kit/Palette.h"
#include "app/kit/StyledView.h"

#include <QHBoxLayout>
#include <QLabel>

namespace inkvane {

namespace {
constexpr int iconSide = 22;
}

AccountTableViewCell::AccountTableViewCell(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QLatin1String(reuseIdentifier));
    // Mouse events pass through the row to the list beneath it, which needs them to notice a click
    // on the item.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    vContent = new StyledView(this);
    vContent->setIncludesBorder(true);
    vContent->setFillColor(Palette::surface());
    ivIcon = new QLabel(vContent);
    ivIcon->setObjectName(QStringLiteral("ivIcon"));
    ivIcon->setFixedSize(iconSide, iconSide);
    lTitle = new QLabel(vContent);
    lTitle->setObjectName(QStringLiteral("lTitle"));
    lTitle->setStyleSheet(QStringLiteral("font-size: 15px; color: %1;").arg(Palette::textGray().name()));
    auto* content = new QHBoxLayout(vContent);
    content->setContentsMargins(16, 10, 16, 10);
    content->setSpacing(14);
    content->addWidget(ivIcon);
    content->addWidget(lTitle, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->addWidget(vContent);
}

void AccountTableViewCell::configure(const QString& title, const QString& iconName)
{
    lTitle->setText(title);
    // Drawn for the screen's pixel ratio: at a ratio of 2, the side of 22 asks for a 44-pixel
    // image.
    ivIcon->setPixmap(ImageAssets::tintedIcon(iconName, Palette::iconGray()).pixmap(QSize(iconSide, iconSide), devicePixelRatioF()));
    iconName_ = iconName;
}

}  // namespace inkvane
