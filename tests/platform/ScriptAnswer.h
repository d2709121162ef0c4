#pragma once

#include "platform/WebPreview.h"

#include <QTest>

#include <memory>
#include <optional>

namespace inkvane::testing {

// Runs `script` in `preview` and waits up to `milliseconds` for its answer;
// none when it did not come in time. The answer is shared with the
// completion, which may still come after the wait gave up.
inline std::optional<ScriptResult> awaitScriptAnswer(WebPreview& preview, const QString& script, int milliseconds)
{
    auto answer = std::make_shared<std::optional<ScriptResult>>();
    preview.runScript(script, [answer](const ScriptResult& result) { *answer = result; });
    static_cast<void>(QTest::qWaitFor([&] { return answer->has_value(); }, milliseconds));
    return *answer;
}

}  // namespace inkvane::testing
