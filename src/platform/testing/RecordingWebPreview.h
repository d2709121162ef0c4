#pragma once

#include "platform/WebPreview.h"

#include <QStringList>

namespace inkvane {

// A preview without a web engine, for widget tests: it keeps the HTML it
// was given, finishes every load on the next turn of the event loop, and
// answers scripts with a result the test chooses (no error by default).
class RecordingWebPreview : public WebPreview {
    Q_OBJECT
public:
    explicit RecordingWebPreview(QWidget* parent = nullptr);

    void loadHtml(const QString& html) override;
    void runScript(const QString& script, ScriptCompletion completion = {}) override;
    void setZoomFactor(double factor) override { zoomFactor_ = factor; }
    double zoomFactor() const override { return zoomFactor_; }
    void scrollToTopLeft() override { ++scrollsToTopLeft_; }

    const QString& html() const { return html_; }
    int loadCount() const { return loadCount_; }
    const QStringList& scripts() const { return scripts_; }
    int scrollsToTopLeft() const { return scrollsToTopLeft_; }
    void setScriptResult(ScriptResult result) { scriptResult_ = std::move(result); }

private:
    QString html_;
    int loadCount_ = 0;
    QStringList scripts_;
    double zoomFactor_ = 1.0;
    int scrollsToTopLeft_ = 0;
    ScriptResult scriptResult_;
};

}  // namespace inkvane
