#include "app/kit/CellButton.h"

namespace inkvane {

CellButton::CellButton(const QString& objectName, const QString& title, const QString& toolTip, QWidget* parent)
    : QPushButton(title, parent)
{
    setObjectName(objectName);
    setToolTip(toolTip);
    // A button that shows only an icon or a value is named by its tip.
    if (title.isEmpty())
        setAccessibleName(toolTip);
    setCursor(Qt::PointingHandCursor);
}

}  // namespace inkvane
