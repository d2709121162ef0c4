/*
 * Walks through the rating dialogue by clicking its answers and checks what each path leaves
 * behind: an opened review page, a mail draft, an alert or changed settings. The fixture presents
 * the dialogue over a host screen, and its helpers compare each step's title before choosing an
 * answer. The last tests cover the rules for offering the dialogue unasked, which depend on export
 * days, the app version and earlier offers kept in the settings. Temporary settings keep these
 * counts apart from one test to the next.
 */
#include "app/kit/NavigationViewController.h"
#include "app/root/MainWindow.h"
#include "app/shell/AnswerButton.h"
#include "app/shell/DeviceModel.h"
#include "app/shell/RateQueryViewController.h"
#include "app/shell/RatingOffer.h"
#include "core/AppConfig.h"
#include "platform/testing/TestPlatform.h"
#include "tests/app/AppTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace inkvane;
using namespace inkvane::testing;

namespace {

// The user's own settings.json with a review page, while it lives.
class ConfiguredReviewPage {
public:
    static constexpr const char* address = "https://reviews.example.com/inkvane";

    ConfiguredReviewPage()
        : previousHome_(qgetenv("XDG_CONFIG_HOME"))
    {
        // Opening a file for writing does not create missing directories, so the folder is made
        // first.
        QDir(home_.path()).mkpath(QStringLiteral("Inkvane"));
        QFile file(home_.filePath(QStringLiteral("Inkvane/settings.json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(R"({"reviewPageUrl": ")") + address + "\"}");
        // Closed here so that the content is on disk before the variable points readers to it.
        file.close();
        qputenv("XDG_CONFIG_HOME", home_.path().toUtf8());
    }
    ~ConfiguredReviewPage() { qputenv("XDG_CONFIG_HOME", previousHome_); }

private:
    QTemporaryDir home_;
    QByteArray previousHome_;
};

// The dialogue over a window of its own, with instant animations.
class RatingTest : public ::testing::Test {
protected:
    // The animation scale is static and outlives the fixture, so the destructor puts it back to 1
    // for the tests that follow.
    RatingTest() { RateQueryViewController::setAnimationScale(0); }
    ~RatingTest() override { RateQueryViewController::setAnimationScale(1); }

    RateQueryViewController* open()
    {
        host.resize(900, 600);
        host.show();
        auto* rating = new RateQueryViewController;
        host.present(rating);
        // Waits until the dialogue has reached its final place, so that clicks do not go to a
        // button still on its way in.
        EXPECT_TRUE(waitUntil([&] { return rating->isVisible() && rating->slide() == 0; }));
        return rating;
    }
    // Chooses the answers in order, checking each step's title first.
    void answer(RateQueryViewController* rating, const QStringList& titlesAndAnswers)
    {
        // The list alternates title and answer, so it is read in steps of two, and a last item
        // without a partner is ignored. A failed assertion here leaves only this helper; the
        // calling test goes on.
        for (qsizetype i = 0; i + 1 < titlesAndAnswers.size(); i += 2) {
            ASSERT_EQ(rating->lTitle->text(), titlesAndAnswers[i]);
            AnswerButton* chosen = nullptr;
            // Polls because the buttons of the next step may show up later than its title. Hidden
            // buttons are passed over, since one with the same text could belong to another step.
            waitUntil([&] {
                for (AnswerButton* button : rating->hsvContent->findChildren<AnswerButton*>()) {
                    if (button->isVisible() && button->text() == titlesAndAnswers[i + 1])
                        chosen = button;
                }
                return chosen != nullptr;
            });
            ASSERT_TRUE(chosen) << titlesAndAnswers[i + 1].toStdString();
            QTest::mouseClick(chosen, Qt::LeftButton);
        }
    }
    // The dialogue counts as closed once the host presents nothing any more.
    bool closed() { return waitUntil([&] { return host.presentedViewController() == nullptr; }); }
    // The visible answer button with that text.
    static AnswerButton* answerButton(RateQueryViewController* rating, const QString& text)
    {
        for (AnswerButton* button : rating->hsvContent->findChildren<AnswerButton*>()) {
            if (button->isVisible() && button->text() == text)
                return button;
        }
        return nullptr;
    }
    // The store that the dialogue writes to, used both to prepare a state and to read the outcome.
    QSettings& stored() { return settings.store().settings(); }

    TestPlatform platform;
    TempSettings settings;
    ViewController host;
};

}  // namespace

TEST_F(RatingTest, ThanksAfterTwoNosClosesWithoutReviewOrMail)
{
    RateQueryViewController* rating = open();
    EXPECT_EQ(rating->lDetailText->text(), "Have you been able to create the perfect signature for your needs?");
    answer(rating, {"How are we doing so far?", "No", "Darn!", "Nope", "Okay!", "Thanks"});
    // Read before waiting for the close, since the label may no longer exist once the dialogue is
    // gone.
    EXPECT_TRUE(rating->lDetailText->text().endsWith(QString::fromStdString(AppConfig::load().supportEmail)));
    EXPECT_TRUE(closed());
    EXPECT_TRUE(platform.urlOpener().openedUrls().isEmpty());
    EXPECT_FALSE(stored().contains("LastRatedAppVersion"));
}

TEST_F(RatingTest, RatingRemembersTheVersionAndResetsTheOfferCount)
{
    // Starts from 2 so that the reset to 0 can be seen; an untouched setting would also read as 0.
    stored().setValue("RateQueryOffered", 2);
    RateQueryViewController* rating = open();
    answer(rating, {"How are we doing so far?", "Yes", "Great to hear!", "Nope!", "Thanks for the feedback!", "Rate"});
    EXPECT_TRUE(closed());
    EXPECT_EQ(stored().value("LastRatedAppVersion").toString(), RateQueryViewController::versionText());
    EXPECT_EQ(stored().value("RateQueryOffered").toInt(), 0);
    // Compares two truths, so the test holds with and without a review page in the configuration
    // it runs under.
    EXPECT_EQ(platform.urlOpener().openedUrls().isEmpty(), AppConfig::load().reviewPageUrl.empty())
        << "the review page opens only when one is configured";
}

TEST_F(RatingTest, RatingOpensTheConfiguredReviewPage)
{
    // Has to exist before the dialogue runs and stay until it has closed, because the address is
    // in force only while this object lives.
    ConfiguredReviewPage reviewPage;
    RateQueryViewController* rating = open();
    answer(rating, {"How are we doing so far?", "Yes", "Great to hear!", "Nope!", "Thanks for the feedback!", "Rate"});
    EXPECT_TRUE(closed());
    EXPECT_EQ(platform.urlOpener().openedUrls(), QList<QUrl>{QUrl(ConfiguredReviewPage::address)});
    EXPECT_EQ(stored().value("LastRatedAppVersion").toString(), RateQueryViewController::versionText());
}

// The second click of a double click reaches the closing dialogue: it must
// not open a second review page or write a second message.
TEST_F(RatingTest, ADoubleClickedFinalAnswerActsOnce)
{
    ConfiguredReviewPage reviewPage;
    // Both ways to a final answer that opens an address: the review page on the first path, a mail
    // draft on the second.
    const std::pair<QStringList, QString> paths[] = {
        {{"How are we doing so far?", "Yes", "Great to hear!", "Nope!"}, "Rate"},
        {{"How are we doing so far?", "No", "Darn!", "Sure!"}, "Send e-mail"},
    };
    for (const auto& [steps, finalAnswer] : paths) {
        // Opened addresses add up over both rounds, so each round compares with its own starting
        // count: 0 to 1, then 1 to 2.
        const qsizetype opened = platform.urlOpener().openedUrls().size();
        RateQueryViewController* rating = open();
        answer(rating, steps);
        AnswerButton* button = nullptr;
        // The last button is looked up without the answer helper, which would click it once by
        // itself, and the pointer is kept for both clicks.
        ASSERT_TRUE(waitUntil([&] { return (button = answerButton(rating, finalAnswer)) != nullptr; }));
        // A double click's two presses, each followed by its release.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(closed());
        EXPECT_EQ(platform.urlOpener().openedUrls().size(), opened + 1) << finalAnswer.toStdString();
    }
}

TEST_F(RatingTest, FeedbackGoesToTheMailProgramWithDeviceAndVersionOrSaysThereIsNone)
{
    RateQueryViewController* rating = open();
    answer(rating, {"How are we doing so far?", "Yes", "Great to hear!", "Yes!", "Good to know!", "Sure!",
                    "Great, Thank you!", "Send e-mail"});
    EXPECT_TRUE(closed());
    ASSERT_EQ(platform.urlOpener().openedUrls().size(), 1);
    const QUrl mail = platform.urlOpener().openedUrls().first();
    EXPECT_EQ(mail.path(), QString::fromStdString(AppConfig::load().supportEmail));
    const QUrlQuery query(mail);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Feedback for Inkvane");
    // The body begins with eight empty lines as room for the user's own words, followed by the
    // device and the version. Line ends are CR LF throughout, as the mailto form wants them.
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded),
              QString("\r\n").repeated(8) + "Device: " + DeviceModel::deviceModelName() + "\r\nVersion: "
                  + RateQueryViewController::versionText());

    // From here on no program handles mail, so the same final answer must end in an alert and
    // leave the dialogue open.
    platform.urlOpener().setHandler("mailto", false);
    rating = open();
    answer(rating, {"How are we doing so far?", "No", "Darn!", "Nope", "Okay!", "Send e-mail"});
    const AlertRequest* oops = waitForAlert(platform.alerts(), 1);
    ASSERT_TRUE(oops);
    EXPECT_EQ(oops->title, "Oops");
    EXPECT_EQ(oops->message, "Your device is not setup to use iMail");
    EXPECT_EQ(oops->buttonTitles(), QStringList{"Cancel"});
    EXPECT_EQ(host.presentedViewController(), rating) << "the dialogue stays";
    // The failed attempt did not close the dialogue, so it is dismissed with Escape.
    QTest::keyClick(rating, Qt::Key_Escape);
    EXPECT_TRUE(closed());
}

TEST(RatingTextsTest, VersionTextAndDeviceModelName)
{
    // The text is "v", the release and then the build after a dot. A missing build drops the last
    // part, while a missing release is replaced by 1.0.0, so build 7 alone gives v1.0.0.7.
    EXPECT_EQ(RateQueryViewController::versionText(QStringLiteral("2.1"), QStringLiteral("7")), "v2.1.7");
    EXPECT_EQ(RateQueryViewController::versionText(QStringLiteral("2.1"), std::nullopt), "v2.1");
    EXPECT_EQ(RateQueryViewController::versionText(std::nullopt, QStringLiteral("7")), "v1.0.0.7");

    // Known device identifiers become a product name without the architecture. Other names are
    // trimmed and get it in brackets. An empty name or the maker's unfilled placeholder falls back
    // to a general Linux name.
    const std::vector<std::pair<QString, QString>> models{
        {"iPhone10,3", "iPhone X"},
        {"iPad6,11", "iPad 5"},
        {"ThinkPad X1 Carbon Gen 9", "ThinkPad X1 Carbon Gen 9 (x86_64)"},
        {"  OptiPlex 7090 ", "OptiPlex 7090 (x86_64)"},
        {"To be filled by O.E.M.", "Linux computer (x86_64)"},
        {"", "Linux computer (x86_64)"},
    };
    for (const auto& [product, expected] : models)
        EXPECT_EQ(DeviceModel::modelName(product, "x86_64"), expected) << product.toStdString();
    // This one asks the machine the test runs on, so no exact name can be expected.
    EXPECT_FALSE(DeviceModel::deviceModelName().isEmpty());
}

TEST(RatingOfferTest, OfferedAfterExportsOnThreeDaysOncePerVersionAndNeverOnceRated)
{
    TempSettings settings;
    QSettings& stored = settings.store().settings();
    const QDate monday(2024, 3, 4);
    // Two exports on one Monday count as a single day, so with Tuesday there are two. The Thursday
    // export makes the third, which shows that the days need not follow each other.
    RatingOffer::recordExport(monday);
    RatingOffer::recordExport(monday);
    RatingOffer::recordExport(monday.addDays(1));
    EXPECT_FALSE(RatingOffer::isDue("v1.0.1")) << "two days are not enough";
    RatingOffer::recordExport(monday.addDays(3));
    EXPECT_TRUE(RatingOffer::isDue("v1.0.1"));

    // The settings are written directly to stand for an offer already made. Each later check uses
    // a version that passes the earlier rules, so that only the newly set value can refuse it.
    stored.setValue("RateQueryOfferedVersion", "v1.0.1");
    EXPECT_FALSE(RatingOffer::isDue("v1.0.1")) << "never twice for one version";
    EXPECT_TRUE(RatingOffer::isDue("v1.0.2"));
    stored.setValue("LastRatedAppVersion", "v1.0.2");
    EXPECT_FALSE(RatingOffer::isDue("v1.0.2")) << "not for a version already rated";
    stored.setValue("RateQueryOffered", RatingOffer::offersWithoutRating);
    EXPECT_FALSE(RatingOffer::isDue("v1.0.3")) << "the user has been asked often enough";
}

TEST(RatingOfferTest, TheHelpMenuOpensItAnyTimeAndReturningFromTheEditorOffersItWhenDue)
{
    // This test does not use the fixture, so it sets the scale itself and puts it back at the end.
    RateQueryViewController::setAnimationScale(0);
    TempSettings settings;
    TestPlatform platform;
    MainWindow window(new ViewController);
    window.show();
    // No export has been recorded yet, so the menu has to open the dialogue without asking whether
    // an offer is due.
    window.findChild<QAction*>("actionRate")->trigger();
    auto* rating = shownScreen<RateQueryViewController>(&window);
    ASSERT_TRUE(rating);
    rating->actionDismiss();
    // Waits until the first dialogue is gone from the object tree, so that the search further down
    // cannot find it in place of a new one.
    ASSERT_TRUE(waitUntil([&] { return !window.findChild<RateQueryViewController*>(); }));

    // Records exactly as many different days as the rule asks for, counted up from one start date.
    for (int day = 0; day < RatingOffer::exportDaysBeforeOffer; ++day)
        RatingOffer::recordExport(QDate(2024, 3, 4).addDays(day));
    window.navigation()->pushViewController(new ViewController);
    // Going back to the first screen is what triggers the offer; recording the exports alone shows
    // nothing.
    window.navigation()->popViewController();
    EXPECT_TRUE(shownScreen<RateQueryViewController>(&window, 3000)) << "offered back on the list";
    // A count of 1 shows that the unasked offer was counted and the earlier opening from the menu
    // was not.
    EXPECT_EQ(settings.store().settings().value("RateQueryOffered").toInt(), 1);
    // The offer also stores the current version, so coming back to the list again would not repeat
    // it.
    EXPECT_FALSE(RatingOffer::isDue(RateQueryViewController::versionText()));
    RateQueryViewController::setAnimationScale(1);
}
