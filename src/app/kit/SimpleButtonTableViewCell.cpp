/*
 * Lays out a row with a single button and turns its click into a delegate call carrying the index
 * path and identifier the row holds at that moment.
 */
#include "app/kit/SimpleButtonTableViewCell.h"

#include "app/kit/SimpleButtonTableViewCellDelegate.h"
#include "app/kit/StyledButton.h"

#include <QHBoxLayout>

namespace inkvane {

SimpleButtonTableViewCell::SimpleButtonTableViewCell(QWidget* parent)
    : QWidget(parent)
    , bButton(new StyledButton(QString(), this))
{
    setObjectName(QLatin1String(reuseIdentifier));
    bButton->setObjectName(QStringLiteral("bButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->addWidget(bButton);
    connect(bButton, &StyledButton::clicked, this, &SimpleButtonTableViewCell::actionButtonTapped);
}

void SimpleButtonTableViewCell::actionButtonTapped()
{
    // Either value may still be empty here and is passed on as it is.
    if (delegate)
        delegate->didPressButton(indexPath, buttonIdentifier);
}

}  // namespace inkvane
