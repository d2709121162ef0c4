#pragma once

#include <QWidget>

namespace inkvane {

class ActivityIndicator;

// What the loading overlay shows: the window beneath dimmed by black at
// 35 %, an optional dark blur layer, and a large white spinner in the
// middle. It stays above everything else in its window and takes every
// click meant for what lies beneath.
class LoadingOverlayView : public QWidget {
    Q_OBJECT
public:
    explicit LoadingOverlayView(QWidget* window);

    ActivityIndicator* loadingActivityIndicator() const { return loadingActivityIndicator_; }
    QWidget* blurEffectView() const { return blurEffectView_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ActivityIndicator* loadingActivityIndicator_;
    QWidget* blurEffectView_;
};

}  // namespace inkvane
