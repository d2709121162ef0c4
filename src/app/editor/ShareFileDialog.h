#pragma once

#include <QDialog>

namespace inkvane {

// The desktop's share sheet for one exported file: save a copy elsewhere,
// show it in the file manager, or copy its path. A window-modal sheet
// that deletes itself when closed.
class ShareFileDialog : public QDialog {
    Q_OBJECT
public:
    ShareFileDialog(const QString& filePath, QWidget* parent);

    const QString& filePath() const { return filePath_; }

public slots:
    void saveAs();
    void openContainingFolder();
    void copyPath();

private:
    void presentFailure(const QString& title, const QString& message);

    QString filePath_;
};

}  // namespace inkvane
