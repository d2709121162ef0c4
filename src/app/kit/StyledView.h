#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace inkvane {

// A rounded panel (corner radius 16) with an optional thin border whose
// colour the flags choose.
class StyledView : public QWidget {
    Q_OBJECT
public:
    struct Look {
        qreal cornerRadius = 16;
        QColor borderColor;
        qreal borderWidth = 0;
        bool clipsToBounds = false;
    };

    explicit StyledView(QWidget* parent = nullptr);

    void setIncludesBorder(bool on) { setFlag(includesBorder_, on); }
    void setPrimaryBorder(bool on) { setFlag(primaryBorder_, on); }
    void setSecondaryBorder(bool on) { setFlag(secondaryBorder_, on); }
    void setGrayBorder(bool on) { setFlag(grayBorder_, on); }
    // Filled with this colour; transparent unless set.
    void setFillColor(const QColor& colour);

    Look look() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setFlag(bool& flag, bool on);

    bool includesBorder_ = false;
    bool primaryBorder_ = false;
    bool secondaryBorder_ = false;
    bool grayBorder_ = true;
    QColor fill_ = Qt::transparent;
};

}  // namespace inkvane
