#pragma once

#include "app/kit/ViewController.h"

namespace inkvane {

// The desktop's share sheet for one exported file: save a copy elsewhere,
// show it in the file manager, or copy its path.
class ShareFileViewController : public ViewController {
    Q_OBJECT
public:
    explicit ShareFileViewController(const QString& filePath, QWidget* parent = nullptr);

    const QString& filePath() const { return filePath_; }

public slots:
    void saveAs();
    void openContainingFolder();
    void copyPath();

private:
    void buildView();

    QString filePath_;
};

}  // namespace inkvane
