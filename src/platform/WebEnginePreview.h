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

    QWebEngineView* view_;
    PreviewWebPage* page_;
};

}  // namespace inkvane
