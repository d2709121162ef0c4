/*
 * Checks how a mail draft becomes a mailto address and what the user gets when no mail program
 * takes it. The first test calls the conversion directly. The other two go through the shared
 * EmailManager with a TestPlatform in place, which records opened addresses, alerts and clipboard
 * text for the checks to read.
 */
#include "app/kit/EmailManager.h"
#include "platform/MailComposer.h"
#include "platform/testing/TestPlatform.h"
#include "tests/app/AppTestSupport.h"
#include "tests/cloud/LogCapture.h"

#include <QUrlQuery>
#include <QWidget>

#include <gtest/gtest.h>

using namespace inkvane;
using namespace inkvane::testing;

TEST(MailComposerTest, DraftsBecomeMailtoAddressesThatKeepEveryCharacter)
{
    // The body mixes a bare line feed with a CR LF pair, and both must come out as %0D%0A. The
    // plus in the subject must become %2B, because some readers turn a literal plus into a space,
    // while the one in the recipient stays as it is.
    const QUrl url = MailComposer::mailtoUrl(
        {{"help+desk@example.com"}, "Q&A: 50% off + more? Über", "Line one\nLine two & three\r\nEnd"});
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), "help+desk@example.com");
    const QByteArray encoded = url.toEncoded();
    EXPECT_TRUE(encoded.contains("body=Line%20one%0D%0ALine%20two%20%26%20three%0D%0AEnd")) << encoded.toStdString();
    EXPECT_TRUE(encoded.contains("subject=Q%26A%3A%2050%25%20off%20%2B%20more%3F%20%C3%9Cber")) << encoded.toStdString();
    // An empty body must leave out the body parameter altogether, not add an empty one.
    EXPECT_EQ(MailComposer::mailtoUrl({{"a@example.com"}, "Hi", {}}).toEncoded(), "mailto:a@example.com?subject=Hi");
}

TEST(EmailManagerTest, OpensTheMailProgramWithOneRecipientAndTheSubjectOnly)
{
    TestPlatform platform;
    QWidget screen;
    EmailManager::shared().composeEmail("support@inkvane.app", "Support Request: Inkvane App", &screen);
    ASSERT_EQ(platform.urlOpener().openedUrls().size(), 1);
    const QUrl url = platform.urlOpener().openedUrls().first();
    EXPECT_EQ(url.path(), "support@inkvane.app");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Support Request: Inkvane App");
    EXPECT_FALSE(query.hasQueryItem("body"));
    EXPECT_EQ(platform.alerts().presented().size(), 0u);
}

TEST(EmailManagerTest, WithoutAMailProgramItLogsAndOffersTheAddressToCopy)
{
    TestPlatform platform;
    platform.urlOpener().setHandler("mailto", false);
    LogCapture log;
    QWidget screen;
    // The answer is queued before composeEmail runs, so the alert finds it when it is presented.
    platform.alerts().setNextAnswer("Copy Address");
    EmailManager::shared().composeEmail("support@inkvane.app", "Support", &screen);
    EXPECT_TRUE(log.contains("Mail services are not available"));
    EXPECT_TRUE(platform.urlOpener().openedUrls().isEmpty());
    ASSERT_TRUE(platform.alerts().last());
    EXPECT_TRUE(platform.alerts().last()->request.message.contains("support@inkvane.app"));
    EXPECT_TRUE(waitUntil([&] { return platform.clipboard().text() == "support@inkvane.app"; }));

    platform.urlOpener().setHandler("mailto", true);
    // Here a handler exists but starting it fails, which is a second way to the same alert. The
    // count therefore goes from one to two.
    platform.urlOpener().setOpens(false);
    EmailManager::shared().composeEmail("support@inkvane.app", "Support", &screen);
    EXPECT_EQ(platform.alerts().presented().size(), 2u) << "a mail program that does not start is said too";
}
