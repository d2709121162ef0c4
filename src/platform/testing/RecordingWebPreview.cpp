#include "platform/testing/RecordingWebPreview.h"

#include <QTimer>

namespace inkvane {

RecordingWebPreview::RecordingWebPreview(QWidget* parent)
    : WebPreview(parent)
{
}

void RecordingWebPreview::loadHtml(const QString& html)
{
    html_ = html;
    ++loadCount_;
    QTimer::singleShot(0, this, [this] { emit loadFinished(true); });
}

void RecordingWebPreview::runScript(const QString& script, ScriptCompletion completion)
{
    scripts_ << script;
    if (completion)
        QTimer::singleShot(0, this, [completion, result = scriptResult_] { completion(result); });
}

}  // namespace inkvane
