/*
 * Stands in for a preview without an engine: it records what it is given and reports from zero
 * timers, so signals and script results come only after the call has returned to the event loop.
 */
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
    showsLoadedDocument_ = false;
    const int document = ++documentCount_;
    QTimer::singleShot(0, this, [this, document] {
        // After two quick loads, numbered 1 and 2, the first timer finds the count at 2 and stays
        // silent, so just the newest is reported.
        if (document != documentCount_ || holdsLoads_)
            return;
        showsLoadedDocument_ = true;
        emit loadFinished(true);
    });
}

void RecordingWebPreview::updateHtml(const QString& html)
{
    if (!updatesInPlace_ || !showsLoadedDocument_) {
        loadHtml(html);
        return;
    }
    html_ = html;
    ++inPlaceUpdateCount_;
    const int document = ++documentCount_;
    QTimer::singleShot(0, this, [this, document] {
        if (document == documentCount_)
            emit updatedInPlace();
    });
}

void RecordingWebPreview::runScript(const QString& script, ScriptCompletion completion)
{
    scripts_ << script;
    // The result is copied at the call; a change to scriptResult_ before the timer fires does not
    // reach this completion.
    if (completion)
        QTimer::singleShot(0, this, [completion, result = scriptResult_] { completion(result); });
}

}  // namespace inkvane
