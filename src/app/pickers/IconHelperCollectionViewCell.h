#pragma once

#include "app/kit/IndexPath.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace inkvane {

class IconHelperCollectionViewCellDelegate;

// One image of the icon library's grid: the image, drawn from a thumbnail
// made beforehand so that painting never decodes, and a delete button in
// its corner. A click, Return or Space chooses it (`tapped`).
class IconHelperCollectionViewCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 76;
    static constexpr int imageSide = 60;

    explicit IconHelperCollectionViewCell(QWidget* parent = nullptr);

    IndexPath indexPath;
    IconHelperCollectionViewCellDelegate* delegate = nullptr;

    QLabel* ivIcon() const { return ivIcon_; }
    QToolButton* bDelete() const { return bDelete_; }

    // A null thumbnail shows no image. `name` is what assistive technology
    // calls the image ("linkedin color").
    void showThumbnail(const QPixmap& thumbnail, const QString& address, const QString& name);
    // The image the entry or logo has now wears a blue frame.
    void setCurrent(bool current);
    bool isCurrent() const { return current_; }
    void setDeleteVisible(bool visible);

public slots:
    void actionDelete();

signals:
    void tapped(const IndexPath& indexPath);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* ivIcon_;
    QToolButton* bDelete_;
    bool hovered_ = false;
    bool current_ = false;
};

}  // namespace inkvane
