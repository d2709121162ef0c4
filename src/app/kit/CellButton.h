#pragma once

#include <QPushButton>

namespace inkvane {

// A small push button inside an editor row: named for tests and styling,
// with a tool tip and the pointing-hand cursor.
class CellButton : public QPushButton {
    Q_OBJECT
public:
    CellButton(const QString& objectName, const QString& title, const QString& toolTip, QWidget* parent);
};

}  // namespace inkvane
