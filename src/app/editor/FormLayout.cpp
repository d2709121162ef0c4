/*
 * Builds labels, captioned fields and scaled pictures for form rows; the labels carry dynamic
 * properties that the selectors in EditorStyle match.
 */
#include "app/editor/FormLayout.h"

#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace inkvane {

QLabel* FormLayout::caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("caption", true);
    label->setBuddy(buddy);
    // Switches and most fields take no name from a buddy label on their own.
    if (buddy && buddy->accessibleName().isEmpty())
        buddy->setAccessibleName(text);
    return label;
}

void FormLayout::addCaptioned(QBoxLayout* layout, const QString& text, QWidget* field)
{
    // The caption gets the field's own parent, so the two are siblings and the field must already
    // have its parent here.
    layout->addWidget(caption(text, field, field->parentWidget()));
    layout->addWidget(field);
}

QLabel* FormLayout::sectionTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("sectionTitle", true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QString FormLayout::optionalText(const std::optional<std::string>& text)
{
    return text ? QString::fromStdString(*text) : QString();
}

void FormLayout::showSquareImage(QLabel* label, const QImage& image, int side)
{
    const qreal ratio = label->devicePixelRatioF();
    // The image is scaled in device pixels and then tagged with the ratio: side 40 at ratio 2 fits
    // it into 80 by 80 pixels, which the label draws as 40 by 40 points.
    QPixmap pixmap =
        QPixmap::fromImage(image.scaled(QSize(side, side) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    label->setPixmap(pixmap);
}

}  // namespace inkvane
