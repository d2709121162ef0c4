#include "app/kit/CellButton.h"

namespace inkvane {

CellButton::CellButton(const QString& objectName, const QString& title, const QString& toolTip, QWidget* parent)
    : QPushButton(title, parent)
{
    setObjectName(objectName);
    setToolTip(toolTip);
    setCursor(Qt::PointingHandCursor);
}

}  // namespace inkvane
