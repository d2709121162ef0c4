#pragma once

#include "app/kit/ViewController.h"
#include "app/shell/QuestionChain.h"

#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace inkvane {

class AnswerButton;

// A short dialogue about how the application serves the user, on a card
// that slides in over the dimmed window. Its answers lead to a request to
// rate the application, a feedback e-mail, or a polite goodbye.
class RateQueryViewController : public ViewController {
    Q_OBJECT
    // Where the card is: -1 off the window to the left, 0 in its place, 1
    // off to the right.
    Q_PROPERTY(qreal slide READ slide WRITE setSlide)
    Q_PROPERTY(qreal stepOpacity READ stepOpacity WRITE setStepOpacity)
    Q_PROPERTY(qreal dismissOpacity READ dismissOpacity WRITE setDismissOpacity)
public:
    explicit RateQueryViewController(QWidget* parent = nullptr);

    QFrame* vMainContent = nullptr;
    QVBoxLayout* vsvContent = nullptr;
    QLabel* lTitle = nullptr;
    QLabel* lDetailText = nullptr;
    QWidget* hsvContent = nullptr;
    QPushButton* bFullScreenDismiss = nullptr;
    QToolButton* bDismiss = nullptr;
    std::shared_ptr<const QuestionChain> primaryQuestionChain;

    // Slides the card away, then closes.
    void actionDismiss();
    void handleAction(AnswerButton* sender);

    // "v" with the short version ("1.0.0" without one) and, when there is a
    // build number, "." and the build number: "v2.1.7". Without arguments,
    // this application's.
    static QString versionText();
    static QString versionText(const std::optional<QString>& shortVersion, const std::optional<QString>& build);
    // Scales every animation and delay (0 in tests: each finishes on the
    // next turn of the event loop).
    static void setAnimationScale(qreal scale);

    qreal slide() const { return slide_; }
    void setSlide(qreal slide);
    qreal stepOpacity() const { return stepOpacity_; }
    void setStepOpacity(qreal opacity);
    qreal dismissOpacity() const { return dismissOpacity_; }
    void setDismissOpacity(qreal opacity);

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildView();
    void buildChain();
    void showStep(const QuestionChain& step);
    void layOutCard();
    void animate(QObject* target, const QByteArray& property, const QVariant& to, int milliseconds);
    void rate();
    void sendFeedback();

    QWidget* stepContent_ = nullptr;
    qreal slide_ = -1;
    qreal stepOpacity_ = 1;
    qreal dismissOpacity_ = 0;
    bool closing_ = false;
};

}  // namespace inkvane
