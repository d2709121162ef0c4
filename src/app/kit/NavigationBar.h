#pragma once

#include <QAction>
#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace inkvane {

// The bar above the navigation stack: a back button (when there is a
// screen to go back to), the title in the middle, and the top screen's
// buttons at either end.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    // An empty back title hides the back button.
    void setItems(const QString& backTitle, const QString& title, const QList<QAction*>& leading,
                  const QList<QAction*>& trailing);
    QString title() const;
    // Alt+Left, as on the web.
    static QKeySequence backKeys();

    QSize sizeHint() const override;

signals:
    void backRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static void fill(QHBoxLayout* layout, const QList<QAction*>& actions);
    void centreTitle();

    QToolButton* backButton_;
    QLabel* title_;
    QHBoxLayout* leading_;
    QHBoxLayout* trailing_;
};

}  // namespace inkvane
