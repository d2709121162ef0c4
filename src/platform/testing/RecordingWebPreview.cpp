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
    const int load = ++loadCount_;
    QTimer::singleShot(0, this, [this, load] {
        if (load == loadCount_ && !holdsLoads_)
            emit loadFinished(true);
    });
}

void RecordingWebPreview::runScript(const QString& script, ScriptCompletion completion)
{
    scripts_ << script;
    if (completion)
        QTimer::singleShot(0, this, [completion, result = scriptResult_] { completion(result); });
}

}  // namespace inkvane
