#pragma once

#include "platform/AlertRequest.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <functional>

namespace inkvane {

class ViewController;

// Takes a new image for a logo or an icon: from the camera, from an image
// file (the desktop's photo library), or from the images already uploaded
// (the icon library). Camera and file images are cropped to `aspectRatio`
// around their centre and handed to `pickImageCallback`. One shared
// instance; a caller sets all three fields, then presents `alert()`.
class ImagePickerManager : public QObject {
    Q_OBJECT
public:
    using PickImageCallback = std::function<void(const QImage&)>;

    static ImagePickerManager& shared();

    QPointer<ViewController> viewController;
    PickImageCallback pickImageCallback;
    QSizeF aspectRatio{1, 1};

    // "Choose Image": My Previous Uploads, Camera, Gallery, Cancel.
    AlertRequest alert();

    // The largest centred part of `image` with the given aspect ratio.
    static QImage croppedToAspectRatio(const QImage& image, const QSizeF& aspectRatio);

private:
    ImagePickerManager() = default;

    void openPreviousUploads();
    void openCamera();
    void openGallery();
    void imagePicked(const QImage& image);
    void presentWarning(const QString& title, const QString& message);
};

}  // namespace inkvane
