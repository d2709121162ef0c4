#pragma once

#include "tests/app/editor/EditorFixture.h"

#include "platform/Platform.h"
#include "platform/WebEnginePreview.h"
#include "tests/platform/ScriptAnswer.h"

namespace inkvane::testing {

// The editor with its preview on the real web engine, and the scripts a
// test runs in that preview.
class WebEngineEditorTest : public EditorTest {
protected:
    static constexpr int patience = 20000;

    WebEngineEditorTest() { Platform::setWebPreviewFactory({}); }

    WebEnginePreview& enginePreview() { return *qobject_cast<WebEnginePreview*>(editor_->wkSignaturePreview()); }

    // The script's value; none while the page is being replaced.
    std::optional<QVariant> tryEvaluate(const QString& script)
    {
        const std::optional<ScriptResult> result = awaitScriptAnswer(enginePreview(), script, patience);
        EXPECT_TRUE(result) << "no answer to " << script.toStdString();
        if (!result || result->error)
            return std::nullopt;
        return result->value;
    }

    QVariant evaluate(const QString& script)
    {
        const std::optional<QVariant> value = tryEvaluate(script);
        EXPECT_TRUE(value) << script.toStdString();
        return value.value_or(QVariant());
    }

    void waitForCurrentPreview()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor_->previewIsCurrent(); }, patience));
    }

    void waitForText(const QString& text)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return tryEvaluate("document.body.innerText").value_or(QVariant()).toString().contains(text); },
            patience));
    }
};

}  // namespace inkvane::testing
