#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace inkvane {

// A spinning wheel of twelve spokes, drawn at any scale.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    enum class Style { Medium, Large };

    explicit ActivityIndicator(Style style = Style::Medium, QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    void setColor(const QColor& colour);
    // Hidden while stopped, as a platform indicator is by default.
    void setHidesWhenStopped(bool hides);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style style_;
    QColor colour_;
    QTimer* timer_;
    int step_ = 0;
    bool hidesWhenStopped_ = true;
};

}  // namespace inkvane
