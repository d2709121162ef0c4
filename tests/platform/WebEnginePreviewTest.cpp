// The preview on the real web engine: what content may and may not do.
#include "platform/WebEnginePreview.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace inkvane;

namespace {

class WebEnginePreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        preview.resize(400, 300);
        preview.show();
    }

    bool load(const QString& html)
    {
        QSignalSpy finished(&preview, &WebPreview::loadFinished);
        preview.loadHtml(html);
        return finished.wait(15000) && finished.first().first().toBool();
    }

    ScriptResult run(const QString& script)
    {
        std::optional<ScriptResult> result;
        preview.runScript(script, [&result](const ScriptResult& reported) { result = reported; });
        // No answer in time comes back as the error below.
        static_cast<void>(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
        return result.value_or(ScriptResult{QVariant(), QStringLiteral("no answer")});
    }

    WebEnginePreview preview;
};

}  // namespace

TEST_F(WebEnginePreviewTest, ApplicationScriptsRunAndReportTheirValueOrError)
{
    ASSERT_TRUE(load("<html><body><p id=\"name\">Ann Example</p></body></html>"));
    const ScriptResult value = run("document.getElementById('name').textContent");
    EXPECT_FALSE(value.error);
    EXPECT_EQ(value.value.toString(), "Ann Example");

    const ScriptResult failure = run("var body = document.body;\nnoSuchFunction();");
    ASSERT_TRUE(failure.error);
    EXPECT_TRUE(failure.error->contains("noSuchFunction")) << failure.error->toStdString();
}

TEST_F(WebEnginePreviewTest, ScriptsInTheContentNeverRun)
{
    ASSERT_TRUE(load("<html><head><title>before</title></head><body>"
                     "<script>document.title = 'ran';</script>"
                     "<img src=\"x\" onerror=\"document.title = 'handler ran'\">"
                     "<p>text</p></body></html>"));
    QTest::qWait(200);
    EXPECT_EQ(run("document.title").value.toString(), "before");
}

TEST_F(WebEnginePreviewTest, LinksRefreshesAndNewWindowsNeverLeaveThePage)
{
    ASSERT_TRUE(load("<html><head><meta http-equiv=\"refresh\" content=\"0;url=https://example.com/\"></head><body>"
                     "<a id=\"same\" href=\"https://example.com/\">same window</a>"
                     "<a id=\"other\" href=\"https://example.com/\" target=\"_blank\">new window</a>"
                     "</body></html>"));
    run("document.getElementById('same').click(); document.getElementById('other').click();");
    QTest::qWait(500);
    EXPECT_TRUE(run("location.protocol").value.toString() == "data:");
    EXPECT_EQ(run("document.getElementById('same') !== null").value.toBool(), true);

    ASSERT_TRUE(load("<html><body><p id=\"second\">the application's own loads still work</p></body></html>"));
    EXPECT_EQ(run("document.getElementById('second').textContent").value.toString(),
              "the application's own loads still work");
}

TEST_F(WebEnginePreviewTest, ZoomStaysWhereItWasSet)
{
    ASSERT_TRUE(load("<html><body style=\"height: 3000px\">tall</body></html>"));
    preview.setZoomFactor(0.9);
    run("window.scrollTo(0, 500);");
    preview.scrollToTopLeft();
    QTest::qWait(100);
    EXPECT_DOUBLE_EQ(preview.zoomFactor(), 0.9);
    EXPECT_EQ(run("window.scrollY").value.toInt(), 0);
}

TEST_F(WebEnginePreviewTest, OfOverlappingLoadsOnlyTheNewestIsReported)
{
    QSignalSpy finished(&preview, &WebPreview::loadFinished);
    for (int index = 0; index < 20; ++index)
        preview.loadHtml(QStringLiteral("<html><body><p id=\"n\">%1</p></body></html>").arg(index));
    ASSERT_TRUE(finished.wait(15000));
    QTest::qWait(500);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(run("document.getElementById('n').textContent").value.toString(), "19");
    EXPECT_EQ(run("document.body.innerText").value.toString().trimmed(), "19") << "the load number never shows";
}
