#include "FormLayout.h"

#include <QBoxLayout>
#include <QLabel>

namespace inkvane {

QLabel* FormLayout::caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("caption", true);
    label->setBuddy(buddy);
    return label;
}

void FormLayout::addCaptioned(QBoxLayout* layout, const QString& text, QWidget* field)
{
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

}  // namespace inkvane
