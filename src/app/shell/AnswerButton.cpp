#include "app/shell/AnswerButton.h"

#include "app/kit/Palette.h"

namespace inkvane {

// The system blue at 0.75 on a thin border of black at 0.6, corner radius 3.
AnswerButton::AnswerButton(QWidget* parent)
    : QPushButton(parent)
{
    QColor title = Palette::systemBlue();
    title.setAlphaF(0.75f);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(34);
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: white; border: 1px solid rgba(0, 0, 0, 153);"
                                 " border-radius: 3px; padding: 4px 12px; font-size: 14px; }"
                                 "QPushButton:hover { background: #F3F6FD; }"
                                 "QPushButton:focus { border-color: %2; }")
                      .arg(title.name(QColor::HexArgb), Palette::systemBlue().name()));
}

}  // namespace inkvane
