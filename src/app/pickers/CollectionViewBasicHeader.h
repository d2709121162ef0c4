#pragma once

#include <QWidget>

class QLabel;

namespace inkvane {

// A section header of the icon library's grid: one title that always fills
// the header.
class CollectionViewBasicHeader : public QWidget {
    Q_OBJECT
public:
    explicit CollectionViewBasicHeader(QWidget* parent = nullptr);

    QLabel* titleLabel() const { return titleLabel_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* titleLabel_;
};

}  // namespace inkvane
