#pragma once

#include <QImage>
#include <QRect>

namespace inkvane {

class CropViewController;

// Told how cropping ended: with the image inside the frame (the area of the
// source it came from, and the angle, always 0 here), or cancelled. The
// delegate closes the crop screen.
class CropViewControllerDelegate {
public:
    virtual ~CropViewControllerDelegate() = default;
    virtual void cropViewControllerDidCrop(CropViewController* crop, const QImage& image, const QRect& rect,
                                           int angle) = 0;
    virtual void cropViewControllerDidFinishCancelled(CropViewController* crop, bool cancelled) = 0;
};

}  // namespace inkvane
