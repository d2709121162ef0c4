#include "platform/WebEnginePreview.h"

#include "platform/PreviewWebPage.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace inkvane {

WebEnginePreview::WebEnginePreview(QWidget* parent)
    : WebPreview(parent)
    , view_(new QWebEngineView(this))
    , page_(new PreviewWebPage(PreviewWebPage::sharedProfile(), view_))
{
    view_->setPage(page_);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    connect(view_, &QWebEngineView::loadFinished, this, &WebEnginePreview::engineDidFinishLoading);
}

namespace {

const QString loadMarker = QStringLiteral("inkvane-load:");

}  // namespace

// The number goes in a comment after the document's end, which the parser
// keeps outside the body: it never shows and is never copied.
void WebEnginePreview::loadHtml(const QString& html)
{
    ++loadNumber_;
    page_->expectOwnLoad();
    page_->setHtml(html + QStringLiteral("<!--") + loadMarker + QString::number(loadNumber_) + QStringLiteral("-->"),
                   QUrl());
}

// The engine reports some loads it gave up for a newer one, and none of
// others; the page is asked which document it shows before the finish is
// passed on.
void WebEnginePreview::engineDidFinishLoading(bool ok)
{
    const quint64 newest = loadNumber_;
    runScript(QStringLiteral("(function() { var last = document.lastChild;"
                             " return last && last.nodeType === 8 ? last.data : ''; })()"),
              [ok, newest, self = QPointer<WebEnginePreview>(this)](const ScriptResult& result) {
                  const bool showsNewest = result.value.toString() == loadMarker + QString::number(newest);
                  if (!self || !showsNewest || newest != self->loadNumber_ || newest == self->reportedLoad_)
                      return;
                  self->reportedLoad_ = newest;
                  emit self->loadFinished(ok);
              });
}

void WebEnginePreview::runScript(const QString& script, ScriptCompletion completion)
{
    page_->runJavaScript(guardedScript(script), QWebEngineScript::ApplicationWorld,
                         [completion = std::move(completion)](const QVariant& result) {
                             if (completion)
                                 completion(resultOf(result));
                         });
}

// Evaluates the script inside a try block so that an error it throws comes
// back as data instead of being lost.
QString WebEnginePreview::guardedScript(const QString& script)
{
    const QString quoted = QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{script}).toJson(QJsonDocument::Compact));
    return QStringLiteral("(function(){try{return {value:(0,eval)(%1[0])};}catch(e){return {error:String(e)};}})()")
        .arg(quoted);
}

ScriptResult WebEnginePreview::resultOf(const QVariant& guardedResult)
{
    const QVariantMap map = guardedResult.toMap();
    if (map.contains(QStringLiteral("error")))
        return ScriptResult{QVariant(), map.value(QStringLiteral("error")).toString()};
    if (!guardedResult.isValid())
        return ScriptResult{QVariant(), QStringLiteral("The script did not run")};
    return ScriptResult{map.value(QStringLiteral("value")), std::nullopt};
}

void WebEnginePreview::setZoomFactor(double factor)
{
    view_->setZoomFactor(factor);
}

double WebEnginePreview::zoomFactor() const
{
    return view_->zoomFactor();
}

void WebEnginePreview::scrollToTopLeft()
{
    page_->runJavaScript(QStringLiteral("window.scrollTo(0, 0);"), QWebEngineScript::ApplicationWorld);
}

}  // namespace inkvane
