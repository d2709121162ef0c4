/*
 * Runs a question-and-answer dialogue on a card that slides in over the dimmed window. The
 * constructor builds the widgets, viewDidLoad() builds the graph of steps and shows the first, and
 * viewDidAppear() starts the slide. A click on an answer goes to handleAction(), which runs the
 * answer's action and then shows the step it leads to, if there is one. Position and fading are Qt
 * properties whose setters lay out or restyle the widgets, so an animation only has to change a
 * number. Closing goes through actionDismiss(), which sets closing_ so that later clicks are
 * ignored.
 */
#include "app/shell/RateQueryViewController.h"

#include "app/kit/AppSettings.h"
#include "app/kit/BundleVersions.h"
#include "app/kit/Palette.h"
#include "app/shell/AnswerButton.h"
#include "app/shell/DeviceModel.h"
#include "core/AppConfig.h"
#include "platform/MailComposer.h"
#include "platform/Platform.h"
#include "platform/UrlOpener.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace inkvane {

namespace {

// Shared by all instances of the dialogue: a scale of 0.5 turns the 350 ms fade into 175 ms.
qreal animationScale = 1.0;

constexpr int stepMilliseconds = 350;
constexpr int slideMilliseconds = 500;
// Longer than slideMilliseconds, so the card has normally finished sliding out when dismiss()
// runs; a longer slide needs a longer delay here.
constexpr int closeDelayMilliseconds = 550;
constexpr int widestCard = 440;

int scaled(int milliseconds)
{
    return qRound(milliseconds * animationScale);
}

}  // namespace

void RateQueryViewController::setAnimationScale(qreal scale)
{
    animationScale = scale;
}

RateQueryViewController::RateQueryViewController(QWidget* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("RateQueryViewController"));
    setNavigationTitle(tr("Rate Inkvane"));
    modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
    buildView();
}

// Has to run in the constructor: a resize event calls layOutCard(), which uses these widgets
// without checking for null.
void RateQueryViewController::buildView()
{
    // Created before the card, so it lies beneath it as the earlier sibling: a click beside the
    // card reaches this button and closes the dialogue. Having no focus policy keeps it out of the
    // tab order.
    bFullScreenDismiss = new QPushButton(this);
    bFullScreenDismiss->setObjectName(QStringLiteral("bFullScreenDismiss"));
    bFullScreenDismiss->setFocusPolicy(Qt::NoFocus);
    vMainContent = new QFrame(this);
    vMainContent->setObjectName(QStringLiteral("vMainContent"));
    stepContent_ = new QWidget(vMainContent);
    lTitle = new QLabel(stepContent_);
    lTitle->setObjectName(QStringLiteral("lTitle"));
    lTitle->setWordWrap(true);
    lDetailText = new QLabel(stepContent_);
    lDetailText->setObjectName(QStringLiteral("lDetailText"));
    lDetailText->setWordWrap(true);
    lDetailText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hsvContent = new QWidget(stepContent_);
    hsvContent->setObjectName(QStringLiteral("hsvContent"));
    auto* answers = new QHBoxLayout(hsvContent);
    answers->setContentsMargins(0, 6, 0, 0);
    vsvContent = new QVBoxLayout(stepContent_);
    vsvContent->setContentsMargins(0, 0, 0, 0);
    vsvContent->setSpacing(10);
    vsvContent->addWidget(lTitle);
    vsvContent->addWidget(lDetailText);
    vsvContent->addWidget(hsvContent);
    auto* card = new QVBoxLayout(vMainContent);
    card->setContentsMargins(22, 26, 22, 20);
    card->addWidget(stepContent_);
    // A child of the card but in none of its layouts, so it can sit in the corner; layOutCard()
    // places and raises it.
    bDismiss = new QToolButton(vMainContent);
    bDismiss->setObjectName(QStringLiteral("bDismiss"));
    bDismiss->setText(QStringLiteral("✕"));
    bDismiss->setToolTip(tr("Close"));
    bDismiss->setAutoRaise(true);

    connect(bFullScreenDismiss, &QPushButton::clicked, this, &RateQueryViewController::actionDismiss);
    connect(bDismiss, &QToolButton::clicked, this, &RateQueryViewController::actionDismiss);
}

QString RateQueryViewController::versionText()
{
    return versionText(BundleVersions::releaseVersionNumber(), BundleVersions::buildVersionNumber());
}

QString RateQueryViewController::versionText(const std::optional<QString>& shortVersion,
                                             const std::optional<QString>& build)
{
    QString text = QStringLiteral("v") + shortVersion.value_or(QStringLiteral("1.0.0"));
    if (build)
        text += QLatin1Char('.') + *build;
    return text;
}

// The steps share what follows them: S3 and S5 lead to the same S6 and S7,
// S4 to the same S7.
void RateQueryViewController::buildChain()
{
    // The steps are made from last to first, as each holds pointers to the ones its answers lead
    // to. An answer that leads on has an action that does nothing; the others have an action and
    // no step. The actions capture this without owning it, so the chain must not be used once the
    // controller is gone.
    const auto none = [] {};
    const auto close = [this] { actionDismiss(); };
    const auto feedback = [this] { sendFeedback(); };
    const QString support = QString::fromStdString(AppConfig::load().supportEmail);
    auto s7 = std::make_shared<QuestionChain>(QuestionChain{
        tr("Okay!"),
        tr("Please let me know if I can help in any way! You can always reach me by sending an e-mail to ") + support,
        std::vector<Answer>{{tr("Thanks"), nullptr, close}, {tr("Send e-mail"), nullptr, feedback}}});
    auto s6 = std::make_shared<QuestionChain>(QuestionChain{tr("Great, Thank you!"), tr("Just click below to send me an e-mail"),
                                                            std::vector<Answer>{{tr("Send e-mail"), nullptr, feedback}}});
    auto s5 = std::make_shared<QuestionChain>(QuestionChain{tr("Good to know!"), tr("Would you be willing to send me some feedback"),
                                                            std::vector<Answer>{{tr("Sure!"), s6, none}, {tr("Nope"), s7, none}}});
    auto s4 = std::make_shared<QuestionChain>(QuestionChain{
        tr("Thanks for the feedback!"),
        tr("Would you be willing to rate Inkvane and let other users know you've had a great experience?"),
        std::vector<Answer>{{tr("Rate"), nullptr, [this] { rate(); }}, {tr("No thanks"), s7, none}}});
    auto s3 = std::make_shared<QuestionChain>(QuestionChain{
        tr("Darn!"),
        tr("I would love to make things better for you. Would you be willing to send me some feedback as to what went "
           "wrong and how I can fix it or make it better?"),
        std::vector<Answer>{{tr("Sure!"), s6, none}, {tr("Nope"), s7, none}}});
    auto s2 = std::make_shared<QuestionChain>(QuestionChain{tr("Great to hear!"),
                                                            tr("Is there anything missing you wish you could add or do?"),
                                                            std::vector<Answer>{{tr("Nope!"), s4, none}, {tr("Yes!"), s5, none}}});
    primaryQuestionChain = std::make_shared<QuestionChain>(QuestionChain{
        tr("How are we doing so far?"), tr("Have you been able to create the perfect signature for your needs?"),
        std::vector<Answer>{{tr("Yes"), s2, none}, {tr("No"), s3, none}}});
}

void RateQueryViewController::viewDidLoad()
{
    setAutoFillBackground(false);
    buildChain();
    showStep(*primaryQuestionChain);
    vMainContent->setStyleSheet(QStringLiteral("#vMainContent { background: white; border: 1px solid rgba(0, 0, 0, 191);"
                                               " border-radius: 3px; }"));
    bFullScreenDismiss->setText(QString());
    bFullScreenDismiss->setStyleSheet(QStringLiteral("QPushButton { background: rgba(0, 0, 0, 89); border: none; }"));
    // The starting values for viewDidAppear(): the close button is invisible and, with the slide
    // at -1 below, the card stands just off the left edge.
    setDismissOpacity(0);
    hsvContent->layout()->setSpacing(5);
    setSlide(-1);
}

void RateQueryViewController::viewDidAppear()
{
    animate(this, "slide", 0.0, slideMilliseconds);
    animate(this, "dismissOpacity", 1.0, slideMilliseconds);
}

void RateQueryViewController::showStep(const QuestionChain& step)
{
    lTitle->setText(step.title.value_or(QString()));
    lDetailText->setText(step.question.value_or(QString()));
    // The answer being handled may be one of these buttons.
    while (QLayoutItem* item = hsvContent->layout()->takeAt(0)) {
        // hide() takes the button off the card at once, while deleteLater() waits for the event
        // loop. takeAt() gives up the layout item but not the widget, so the two are freed
        // separately.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    for (const Answer& answer : step.answerOptions.value_or(std::vector<Answer>{})) {
        auto* button = new AnswerButton(hsvContent);
        button->answer = answer;
        button->setText(answer.answerText.value_or(QString()));
        hsvContent->layout()->addWidget(button);
        connect(button, &AnswerButton::clicked, this, [this, button] { handleAction(button); });
    }
    setStepOpacity(0);
    animate(this, "stepOpacity", 1.0, stepMilliseconds);
    // New text and buttons change the card's height, so it is measured and centred again.
    layOutCard();
}

// A screen that is closing takes no more answers: the second click of a
// double click on "Rate" or "Send e-mail" would otherwise act again.
void RateQueryViewController::handleAction(AnswerButton* sender)
{
    if (closing_ || !sender || !sender->answer)
        return;
    // Copied because showStep() discards the buttons: the copy's shared pointer keeps the next
    // step alive while it is being shown. The action runs first; one that closes the dialogue
    // belongs to an answer without a next step, so nothing is shown after it.
    const Answer answer = *sender->answer;
    if (answer.resultingAction)
        answer.resultingAction();
    if (answer.result)
        showStep(*answer.result);
}

void RateQueryViewController::setSlide(qreal slide)
{
    slide_ = slide;
    layOutCard();
}

// The step's texts fade in; they are drawn in their colour at this opacity.
void RateQueryViewController::setStepOpacity(qreal opacity)
{
    stepOpacity_ = opacity;
    // The fade lies in the alpha of the text colour, so 0 hides the text and 1 gives the full
    // colour. The value has to stay within 0 and 1; the OutCubic curve used by animate() does not
    // overshoot.
    const auto tinted = [opacity](QColor colour) {
        colour.setAlphaF(float(opacity));
        return colour.name(QColor::HexArgb);
    };
    lTitle->setStyleSheet(QStringLiteral("font-size: 19px; font-weight: 600; color: %1;").arg(tinted(Palette::navy())));
    lDetailText->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(tinted(Palette::textGray())));
}

void RateQueryViewController::setDismissOpacity(qreal opacity)
{
    dismissOpacity_ = opacity;
    // The alpha is written on a scale of 0 to 255: an opacity of 0.5 becomes 128.
    bDismiss->setStyleSheet(QStringLiteral("QToolButton { color: rgba(0, 0, 0, %1); border: none; font-size: 15px; }")
                                .arg(qRound(opacity * 255)));
}

void RateQueryViewController::layOutCard()
{
    bFullScreenDismiss->setGeometry(rect());
    const int cardWidth = std::min(widestCard, width() - 40);
    // The card leaves 40 of the window's width free and grows to 440 at most, but does not go
    // below 200: a window 220 wide asks for 180 and gets 200. The width is fixed before
    // adjustSize(), so that the height follows from the text wrapped at that width.
    vMainContent->setFixedWidth(std::max(cardWidth, 200));
    vMainContent->adjustSize();
    const int inPlace = (width() - vMainContent->width()) / 2;
    // The travel differs by direction. In a window 800 wide a card of 440 rests at x = 180; at
    // slide -1 it moves 620 to x = -440, just out of sight, and at slide 1 it moves 1240 to x =
    // 1420, well past the right edge. At 0 both formulas give the resting place, so there is no
    // jump between them.
    const qreal travel = slide_ < 0 ? vMainContent->width() + inPlace : width() + vMainContent->width();
    vMainContent->move(inPlace + qRound(slide_ * travel), (height() - vMainContent->height()) / 2);
    const QSize closeSize = bDismiss->sizeHint().expandedTo(QSize(28, 28));
    bDismiss->setGeometry(vMainContent->width() - closeSize.width() - 6, 6, closeSize.width(), closeSize.height());
    bDismiss->raise();
}

void RateQueryViewController::resizeEvent(QResizeEvent* event)
{
    ViewController::resizeEvent(event);
    layOutCard();
}

void RateQueryViewController::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        actionDismiss();
        return;
    }
    ViewController::keyPressEvent(event);
}

void RateQueryViewController::animate(QObject* target, const QByteArray& property, const QVariant& to, int milliseconds)
{
    // A duration of 0 sets the end value before this call returns, without an animation object.
    if (scaled(milliseconds) <= 0) {
        target->setProperty(property.constData(), to);
        return;
    }
    // No start value is set, so the animation begins at the property's current value: a dismissal
    // during the slide-in carries on from where the card is. The name must be that of a Q_PROPERTY
    // of the target.
    auto* animation = new QPropertyAnimation(target, property, this);
    animation->setDuration(scaled(milliseconds));
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The card slides off to the right while the close button fades; the
// screen goes shortly after the slide has begun.
void RateQueryViewController::actionDismiss()
{
    if (closing_)
        return;
    // Set before the animations start, so that Escape, the background and the close button cannot
    // begin a second dismissal.
    closing_ = true;
    animate(this, "slide", 1.0, slideMilliseconds);
    animate(this, "dismissOpacity", 0.0, slideMilliseconds);
    // The timer is tied to this and does not fire if the screen is destroyed first. Even with a
    // delay of 0, dismiss() runs from the event loop and not inside the click that led here.
    QTimer::singleShot(scaled(closeDelayMilliseconds), this, [this] { dismiss(false); });
}

// Without a review page the answer is only remembered.
void RateQueryViewController::rate()
{
    const QUrl reviewPage(QString::fromStdString(AppConfig::load().reviewPageUrl), QUrl::StrictMode);
    // Text without a scheme, such as "reviews/app", still parses as a valid relative address, so
    // the scheme is tested as well.
    if (reviewPage.isValid() && !reviewPage.scheme().isEmpty())
        Platform::urlOpener().openUrl(reviewPage);
    QSettings& settings = AppSettings::qsettings();
    // Written whether or not a page was opened. RatingOffer::isDue() reads both values: the
    // version stops further offers for this release, and the 0 starts the count of offers afresh
    // for later ones.
    settings.setValue(QStringLiteral("LastRatedAppVersion"), versionText());
    settings.setValue(QStringLiteral("RateQueryOffered"), 0);
    settings.sync();
    actionDismiss();
}

// The message goes to the mail program, which the user finishes there; the
// dialogue is done once it has been handed over.
void RateQueryViewController::sendFeedback()
{
    // The eight line breaks leave room for the user's own words above the device and version
    // lines.
    const MailDraft draft{{QString::fromStdString(AppConfig::load().supportEmail)},
                          QStringLiteral("Feedback for Inkvane"),
                          QString(8, QLatin1Char('\n')) + QStringLiteral("Device: ") + DeviceModel::deviceModelName()
                              + QStringLiteral("\nVersion: ") + versionText()};
    // compose() is called only when canSendMail() agrees. If either fails, the dialogue stays open
    // with closing_ unset, so the user can still choose another answer.
    if (!MailComposer::canSendMail() || !MailComposer::compose(draft)) {
        presentAlert(tr("Oops"), tr("Your device is not setup to use iMail"), std::nullopt, tr("Cancel"));
        return;
    }
    actionDismiss();
}

}  // namespace inkvane
