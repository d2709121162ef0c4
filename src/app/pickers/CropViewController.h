#pragma once

#include "app/kit/ViewController.h"

#include <QImage>
#include <QRect>
#include <QSizeF>

class QPushButton;
class QSlider;

namespace inkvane {

class CropView;
class CropViewControllerDelegate;

// Crops a picked image to the caller's aspect ratio: the image under a
// frame that can be moved and zoomed (drag, wheel, pinch, the slider, the
// arrow keys and + and -), Cancel (Escape) and Choose (Enter). The result
// is the framed area at the source's own resolution, shrunk only where it
// is larger than an upload could keep.
class CropViewController : public ViewController {
    Q_OBJECT
public:
    explicit CropViewController(const QImage& image, const QSizeF& customAspectRatio, QWidget* parent = nullptr);

    CropViewControllerDelegate* delegate = nullptr;

    CropView* cropView() const { return cropView_; }
    // The framed area in whole source pixels, with the frame's ratio.
    QRect cropArea() const;
    QImage croppedImage() const;

    // Pixel side beyond which a crop is shrunk (an upload draws no more).
    static int largestUsefulSide();

public slots:
    void actionChoose();
    void actionCancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void viewDidDisappear() override;

private:
    void buildView();
    static int placed(double centre, int length, int imageLength);

    CropView* cropView_;
    QSlider* zoomSlider_ = nullptr;
    QPushButton* bChoose_ = nullptr;
    bool finished_ = false;
};

}  // namespace inkvane
