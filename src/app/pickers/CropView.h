#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <optional>

namespace inkvane {

// A picked image under a frame of a fixed aspect ratio, the area outside
// the frame dimmed. Dragging moves the image, the wheel and a pinch zoom
// it, the arrow keys move it and + and - zoom. Zoomed out below 1 the whole
// image can fit in the frame, the rest of the frame left empty (transparent
// in the result); `cropRect` is what lies inside the frame, in the image's
// own pixels, and may reach past the image's edges then.
class CropView : public QWidget {
    Q_OBJECT
public:
    static constexpr double maximumZoom = 8.0;
    static constexpr double zoomStep = 1.1;
    static constexpr int arrowStep = 10;

    explicit CropView(QWidget* parent = nullptr);

    // Starts with the largest area of that ratio, centred.
    void setImage(const QImage& image, const QSizeF& aspectRatio);
    const QImage& image() const { return image_; }
    QSizeF aspectRatio() const { return aspectRatio_; }

    // 1 shows the largest area that fits; 2 an area half as wide;
    // `minimumZoom` the whole image.
    double zoom() const { return zoom_; }
    double minimumZoom() const;
    // Zooms about the frame's centre.
    void setZoom(double zoom);
    // Moves the image by `offset` points on screen.
    void moveImageBy(const QPointF& offset);

    QRectF cropRect() const;
    // The frame, in this widget's coordinates.
    QRectF frameRect() const;

signals:
    void zoomChanged(double zoom);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Screen points per image pixel.
    double scale() const;
    QSizeF cropSize() const;
    void keepImageInFrame();

    QImage image_;
    // A copy small enough to redraw smoothly while dragging.
    QPixmap shown_;
    QSizeF aspectRatio_{1, 1};
    double zoom_ = 1.0;
    // The image pixel at the frame's centre.
    QPointF centre_;
    std::optional<QPointF> dragFrom_;
};

}  // namespace inkvane
