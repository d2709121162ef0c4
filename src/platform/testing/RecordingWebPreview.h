#pragma once

#include "platform/WebPreview.h"

#include <QStringList>

namespace inkvane {

// A preview without a web engine, for widget tests: it keeps the HTML it
// was given, finishes the newest load on the next turn of the event loop
// (or holds it while the test says so), and answers scripts with a result
// the test chooses (true, without error, by default). Updates load the
// document, unless the test lets them change a loaded one in place, which
// is reported on the next turn of the event loop too.
class RecordingWebPreview : public WebPreview {
    Q_OBJECT
public:
    explicit RecordingWebPreview(QWidget* parent = nullptr);

    void loadHtml(const QString& html) override;
    void updateHtml(const QString& html) override;
    void runScript(const QString& script, ScriptCompletion completion = {}) override;
    void setZoomFactor(double factor) override { zoomFactor_ = factor; }
    double zoomFactor() const override { return zoomFactor_; }
    void scrollToTopLeft() override { ++scrollsToTopLeft_; }

    const QString& html() const { return html_; }
    int loadCount() const { return loadCount_; }
    int inPlaceUpdateCount() const { return inPlaceUpdateCount_; }
    const QStringList& scripts() const { return scripts_; }
    int scrollsToTopLeft() const { return scrollsToTopLeft_; }
    void setScriptResult(ScriptResult result) { scriptResult_ = std::move(result); }
    // While held, loads never finish, as when the engine loses one.
    void setHoldsLoads(bool holds) { holdsLoads_ = holds; }
    void setUpdatesInPlace(bool inPlace) { updatesInPlace_ = inPlace; }

private:
    QString html_;
    int documentCount_ = 0;
    int loadCount_ = 0;
    int inPlaceUpdateCount_ = 0;
    bool showsLoadedDocument_ = false;
    bool updatesInPlace_ = false;
    QStringList scripts_;
    double zoomFactor_ = 1.0;
    int scrollsToTopLeft_ = 0;
    ScriptResult scriptResult_{QVariant(true), std::nullopt};
    bool holdsLoads_ = false;
};

}  // namespace inkvane
