/*
 * Offers the sources of a new image and carries the picked one through cropping to the caller.
 * Camera and file images meet in imagePicked() and, once cropped, reach `pickImageCallback`; a
 * choice from the library goes straight to `viewController` and skips both. The handlers read the
 * shared fields when they run, so a caller must set them before presenting alert() and must not
 * expect them to be reset afterwards.
 */
#include "app/pickers/ImagePickerManager.h"

#include "app/kit/ScreenFactory.h"
#include "app/pickers/CameraCaptureDialog.h"
#include "app/pickers/CropViewController.h"
#include "app/pickers/IconHelperViewController.h"
#include "app/pickers/IconHelperViewControllerDelegate.h"
#include "core/DebugLog.h"
#include "platform/AlertPresenter.h"
#include "platform/FileDialogs.h"
#include "platform/Platform.h"
#include "platform/StartFolder.h"

#include <QCameraDevice>
#include <QImageReader>
#include <QMediaDevices>

namespace inkvane {

ImagePickerManager& ImagePickerManager::shared()
{
    static ImagePickerManager instance;
    return instance;
}

AlertRequest ImagePickerManager::alert()
{
    AlertRequest request;
    request.title = QStringLiteral("Choose Image");
    request.buttons = {
        AlertButton::withAction(QStringLiteral("My Previous Uploads"), [this] { openPreviousUploads(); }),
        AlertButton::withAction(QStringLiteral("Camera"), [this] { openCamera(); }),
        AlertButton::withAction(QStringLiteral("Gallery"), [this] { openGallery(); }),
        AlertButton::closing(QStringLiteral("Cancel"), AlertButtonStyle::Cancel),
    };
    return request;
}

void ImagePickerManager::openPreviousUploads()
{
    auto* library = instantiateScreen<IconHelperViewController>(ScreenGroup::Utilities);
    if (!library)
        return;
    // The controller itself must implement this interface to receive the choice. If it does not,
    // the delegate is null and the library's choose() and actionClear() do nothing.
    library->delegate = dynamic_cast<IconHelperViewControllerDelegate*>(viewController.data());
    library->imageOptions = IconHelperViewController::ImageOptions::All;
    library->currentImageUrl = currentImageUrl;
    library->modalPresentationStyle = ViewController::ModalPresentationStyle::OverCurrentContext;
    if (!viewController) {
        // Nothing has presented the library yet, so it must be disposed of here.
        library->deleteLater();
        return;
    }
    viewController->present(library, false);
}

void ImagePickerManager::openCamera()
{
    if (QMediaDevices::videoInputs().isEmpty()) {
        presentWarning(QStringLiteral("Warning"), QStringLiteral("You don't have camera"));
        return;
    }
    if (!viewController)
        return;
    auto* camera = new CameraCaptureDialog(viewController);
    connect(camera, &CameraCaptureDialog::imageCaptured, this, &ImagePickerManager::imagePicked);
    // open() returns at once; the picture arrives later through the signal.
    camera->open();
}

void ImagePickerManager::openGallery()
{
    if (!viewController)
        return;
    const QString path = Platform::fileDialogs().getOpenFileName(
        viewController, tr("Choose Image"), StartFolder::of(QStandardPaths::PicturesLocation),
        tr("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff)"));
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    // Turns photos upright by their stored orientation; it must be set before read() to take
    // effect.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        presentWarning(QStringLiteral("Error"), tr("The file could not be opened as an image: %1").arg(reader.errorString()));
        return;
    }
    imagePicked(image);
}

void ImagePickerManager::imagePicked(const QImage& image)
{
    // Tested again, as the controller may have gone away while the camera was open.
    if (!viewController)
        return;
    auto* crop = new CropViewController(image, aspectRatio);
    crop->delegate = this;
    viewController->present(crop, true);
}

void ImagePickerManager::cropViewControllerDidCrop(CropViewController* crop, const QImage& image, const QRect&, int)
{
    crop->dismiss(true);
    // Comes after the crop screen is told to close. An empty std::function would throw when
    // called.
    if (pickImageCallback)
        pickImageCallback(image);
}

void ImagePickerManager::cropViewControllerDidFinishCancelled(CropViewController* crop, bool cancelled)
{
    // Closes in either case; the callback is not called, so a cancel hands nothing over.
    crop->dismiss(true);
    if (cancelled)
        debugLog("User cancelled image crop operation");
}

void ImagePickerManager::presentWarning(const QString& title, const QString& message)
{
    if (viewController)
        viewController->presentOkAlert(title, message);
}

}  // namespace inkvane
