#pragma once

#include <QObject>

class QWidget;

namespace inkvane {

// Lays a widget over the whole of its window: the widget follows the
// window's size, and while it is there keys and shortcuts reach only the
// widget and what it holds, never the window beneath it (clicks land on the
// widget anyway). Owned by the widget.
class WindowCover : public QObject {
    Q_OBJECT
public:
    static void install(QWidget* cover);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowCover(QWidget* cover);
    bool isInsideCover(QObject* object) const;
    bool isBeneathCover(QObject* object) const;

    QWidget* cover_;
};

}  // namespace inkvane
