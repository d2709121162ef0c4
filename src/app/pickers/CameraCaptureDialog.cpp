/*
 * Shows a live camera picture and delivers one photo through the imageCaptured signal. The
 * constructor joins camera, image capture and viewfinder in one session and starts the camera.
 * Taking a photo is asynchronous: takePhoto only asks for it, and the capture signal later emits
 * the image and closes the dialog. Errors of the camera or the capture appear below the picture
 * and leave the dialog open.
 */
#include "app/pickers/CameraCaptureDialog.h"

#include <QCamera>
#include <QDialogButtonBox>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace inkvane {

CameraCaptureDialog::CameraCaptureDialog(QWidget* parent)
    : QDialog(parent, Qt::Sheet)
    , camera_(new QCamera(this))
    , capture_(new QImageCapture(this))
    , session_(new QMediaCaptureSession(this))
    , status_(new QLabel(this))
{
    setObjectName(QStringLiteral("cameraCaptureDialog"));
    // Closing deletes the dialog, so it must be created on the heap.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Camera"));

    auto* viewfinder = new QVideoWidget(this);
    viewfinder->setMinimumSize(480, 360);
    session_->setCamera(camera_);
    session_->setImageCapture(capture_);
    session_->setVideoOutput(viewfinder);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    takePhoto_ = buttons->addButton(tr("Take Photo"), QDialogButtonBox::AcceptRole);
    takePhoto_->setObjectName(QStringLiteral("bTakePhoto"));
    // Disabled until the capture object reports that it is ready.
    takePhoto_->setEnabled(false);
    connect(takePhoto_, &QPushButton::clicked, this, &CameraCaptureDialog::takePhoto);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(capture_, &QImageCapture::readyForCaptureChanged, takePhoto_, &QPushButton::setEnabled);
    connect(capture_, &QImageCapture::imageCaptured, this, [this](int, const QImage& image) {
        // Emitted before accept, so receivers have the image by the time the dialog reports that
        // it finished.
        emit imageCaptured(image);
        accept();
    });
    connect(capture_, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString& message) { showError(message); });
    connect(camera_, &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString& message) { showError(message); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(viewfinder, 1);
    layout->addWidget(status_);
    layout->addWidget(buttons);
    status_->hide();
    camera_->start();
}

CameraCaptureDialog::~CameraCaptureDialog()
{
    // Child objects are destroyed after this body, so the camera stops while its session still
    // exists.
    camera_->stop();
}

void CameraCaptureDialog::takePhoto()
{
    if (capture_->isReadyForCapture())
        capture_->capture();
}

void CameraCaptureDialog::showError(const QString& message)
{
    status_->setText(message);
    status_->show();
}

}  // namespace inkvane
