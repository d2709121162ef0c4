#pragma once

#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace inkvane {

// What a script run in a preview gave back: its value, or the error it
// raised.
struct ScriptResult {
    QVariant value;
    std::optional<QString> error;
};

// A view that shows one HTML document. Documents load with no base
// address; their own scripts never run and a click never navigates away.
// Scripts the application runs through `runScript` do run.
//
// `loadHtml` loads a document anew; `updateHtml` changes the document
// already shown into the one a load of the HTML would give, keeping the
// scroll position and without a blank frame between the two, and loads it
// when there is nothing to change yet (no document, or one still loading)
// or the document cannot be changed into it. Documents given either way
// follow one another: `loadFinished` reports the newest once it has
// loaded, `updatedInPlace` once it has been shown by an update; a document
// that a newer one overtook is never reported, whatever the engine says
// about it.
class WebPreview : public QWidget {
    Q_OBJECT
public:
    using ScriptCompletion = std::function<void(const ScriptResult&)>;

    using QWidget::QWidget;

    virtual void loadHtml(const QString& html) = 0;
    virtual void updateHtml(const QString& html) = 0;
    virtual void runScript(const QString& script, ScriptCompletion completion = {}) = 0;
    virtual void setZoomFactor(double factor) = 0;
    virtual double zoomFactor() const = 0;
    virtual void scrollToTopLeft() = 0;

signals:
    void loadFinished(bool ok);
    void updatedInPlace();
};

}  // namespace inkvane
