#include "app/pickers/ImagePickerManager.h"

#include "app/kit/ScreenFactory.h"
#include "app/pickers/CameraCaptureDialog.h"
#include "app/pickers/IconHelperViewController.h"
#include "app/pickers/IconHelperViewControllerDelegate.h"
#include "platform/AlertPresenter.h"
#include "platform/FileDialogs.h"
#include "platform/Platform.h"

#include <QCameraDevice>
#include <QImageReader>
#include <QMediaDevices>
#include <QStandardPaths>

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
    library->delegate = dynamic_cast<IconHelperViewControllerDelegate*>(viewController.data());
    library->imageOptions = IconHelperViewController::ImageOptions::All;
    if (!viewController) {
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
    camera->open();
}

void ImagePickerManager::openGallery()
{
    if (!viewController)
        return;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString path = Platform::fileDialogs().getOpenFileName(
        viewController, tr("Choose Image"), pictures,
        tr("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff)"));
    if (path.isEmpty())
        return;
    QImageReader reader(path);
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
    if (pickImageCallback)
        pickImageCallback(croppedToAspectRatio(image, aspectRatio));
}

QImage ImagePickerManager::croppedToAspectRatio(const QImage& image, const QSizeF& aspectRatio)
{
    if (image.isNull() || aspectRatio.isEmpty())
        return image;
    const QSizeF fitted = aspectRatio.scaled(QSizeF(image.size()), Qt::KeepAspectRatio);
    const QSize size(std::max(1, qRound(fitted.width())), std::max(1, qRound(fitted.height())));
    const QPoint origin((image.width() - size.width()) / 2, (image.height() - size.height()) / 2);
    return image.copy(QRect(origin, size));
}

void ImagePickerManager::presentWarning(const QString& title, const QString& message)
{
    if (viewController)
        viewController->presentOkAlert(title, message);
}

}  // namespace inkvane
