#pragma once

#include "app/pickers/CropViewControllerDelegate.h"
#include "platform/AlertRequest.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QUrl>

#include <functional>

namespace inkvane {

class ViewController;

// Takes a new image for a logo or an icon: from the camera, from an image
// file (the desktop's photo library), or from the images already uploaded
// (the icon library). Camera and file images go through the crop screen,
// framed at `aspectRatio`, and what the user chooses there is handed to
// `pickImageCallback`. One shared instance; a caller sets its fields,
// then presents `alert()`.
class ImagePickerManager : public QObject, public CropViewControllerDelegate {
    Q_OBJECT
public:
    using PickImageCallback = std::function<void(const QImage&)>;

    static ImagePickerManager& shared();

    QPointer<ViewController> viewController;
    PickImageCallback pickImageCallback;
    QSizeF aspectRatio{1, 1};
    // The image in place now, marked in the library (empty: none).
    QUrl currentImageUrl;

    // "Choose Image": My Previous Uploads, Camera, Gallery, Cancel.
    AlertRequest alert();

    // CropViewControllerDelegate
    void cropViewControllerDidCrop(CropViewController* crop, const QImage& image, const QRect& rect,
                                   int angle) override;
    void cropViewControllerDidFinishCancelled(CropViewController* crop, bool cancelled) override;

private:
    ImagePickerManager() = default;

    void openPreviousUploads();
    void openCamera();
    void openGallery();
    void imagePicked(const QImage& image);
    void presentWarning(const QString& title, const QString& message);
};

}  // namespace inkvane
