#pragma once

#include "platform/WebPreview.h"

class QWebEngineView;

namespace inkvane {

class PreviewWebPage;

// The preview on Qt WebEngine: a locked-down page (see PreviewWebPage) in a
// view with no context menu. Application scripts run in the application's
// own script world, where a thrown error comes back as the result's error.
class WebEnginePreview : public WebPreview {
    Q_OBJECT
public:
    explicit WebEnginePreview(QWidget* parent = nullptr);

    void loadHtml(const QString& html) override;
    void runScript(const QString& script, ScriptCompletion completion = {}) override;
    void setZoomFactor(double factor) override;
    double zoomFactor() const override;
    void scrollToTopLeft() override;

    QWebEngineView* view() const { return view_; }

private:
    static QString guardedScript(const QString& script);
    static ScriptResult resultOf(const QVariant& guardedResult);
    void engineDidFinishLoading(bool ok);

    QWebEngineView* view_;
    PreviewWebPage* page_;
    // Counts the documents loaded; each carries its number in a comment
    // after its end, which tells whether the page shows the newest.
    quint64 loadNumber_ = 0;
    quint64 reportedLoad_ = 0;
};

}  // namespace inkvane
