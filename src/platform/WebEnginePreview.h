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
    ~WebEnginePreview() override;

    void loadHtml(const QString& html) override;
    void updateHtml(const QString& html) override;
    void runScript(const QString& script, ScriptCompletion completion = {}) override;
    void setZoomFactor(double factor) override;
    double zoomFactor() const override;
    void scrollToTopLeft() override;

    QWebEngineView* view() const { return view_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void keepPageOutOfTabOrder();
    // The update script is an expression already, and large: it is run
    // as it is rather than evaluated from a string.
    void runExpression(const QString& expression, ScriptCompletion completion);
    static ScriptResult resultOf(const QVariant& guardedResult);
    static QString numbered(const QString& html, quint64 number);
    void engineDidFinishLoading(bool ok);
    void updateDidFinish(quint64 number, const QString& html, const ScriptResult& result);

    QWebEngineView* view_;
    PreviewWebPage* page_;
    // Counts the documents given, loaded or updated; each carries its
    // number in a comment after its end, which tells whether the page shows
    // the newest.
    quint64 documentNumber_ = 0;
    // Whether the newest load has yet to be reported, and whether the page
    // holds a loaded document that updates can change.
    bool loadPending_ = false;
    bool canUpdate_ = false;
};

}  // namespace inkvane
