#pragma once

#include <QDialog>
#include <QImage>

class QCamera;
class QImageCapture;
class QLabel;
class QMediaCaptureSession;
class QPushButton;

namespace inkvane {

// Takes one photo with the default camera: a live view, "Take Photo" and
// "Cancel". A window-modal sheet that deletes itself when closed.
class CameraCaptureDialog : public QDialog {
    Q_OBJECT
public:
    explicit CameraCaptureDialog(QWidget* parent);
    ~CameraCaptureDialog() override;

signals:
    void imageCaptured(const QImage& image);

private:
    void takePhoto();
    void showError(const QString& message);

    QCamera* camera_;
    QImageCapture* capture_;
    QMediaCaptureSession* session_;
    QLabel* status_;
    QPushButton* takePhoto_;
};

}  // namespace inkvane
