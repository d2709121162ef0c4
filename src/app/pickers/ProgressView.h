#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace inkvane {

// Loading progress laid over a whole screen: a dark veil with a title, a
// bar and "done / total".
class ProgressView : public QWidget {
    Q_OBJECT
public:
    explicit ProgressView(QWidget* covered, const QString& title = QStringLiteral("Loading..."));

    void updateProgress(int done, int total);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* downloadAssetsLabel_;
    QProgressBar* progressBar_;
    QLabel* progressLabel_;
};

}  // namespace inkvane
