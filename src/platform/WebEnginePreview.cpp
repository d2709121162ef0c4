#include "platform/WebEnginePreview.h"

#include "platform/DocumentUpdateScript.h"
#include "platform/PreviewWebPage.h"

#include <QEvent>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <utility>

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
    view_->installEventFilter(this);
}

// A preview that takes no keyboard focus keeps the engine's own widget, and
// with it the page's links, out of the Tab order too. The engine makes that
// widget when it first renders, and again when it needs another.
void WebEnginePreview::keepPageOutOfTabOrder()
{
    if (focusPolicy() != Qt::NoFocus)
        return;
    view_->setFocusPolicy(Qt::NoFocus);
    for (QWidget* inner : view_->findChildren<QWidget*>())
        inner->setFocusPolicy(Qt::NoFocus);
}

bool WebEnginePreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished))
        keepPageOutOfTabOrder();
    return WebPreview::eventFilter(watched, event);
}

void WebEnginePreview::showEvent(QShowEvent* event)
{
    WebPreview::showEvent(event);
    keepPageOutOfTabOrder();
}

// A page that goes answers the scripts still waiting with nothing; they are
// dropped, since whoever asked may be gone too.
WebEnginePreview::~WebEnginePreview()
{
    delete std::exchange(page_, nullptr);
}

namespace {

const QString loadMarker = QStringLiteral("inkvane-load:");

}  // namespace

// The number goes in a comment after the document's end, which the parser
// keeps outside the body: it never shows and is never copied.
QString WebEnginePreview::numbered(const QString& html, quint64 number)
{
    return html + QStringLiteral("<!--") + loadMarker + QString::number(number) + QStringLiteral("-->");
}

void WebEnginePreview::loadHtml(const QString& html)
{
    ++documentNumber_;
    loadPending_ = true;
    canUpdate_ = false;
    page_->expectOwnLoad();
    page_->setHtml(numbered(html, documentNumber_), QUrl());
}

// Updates reach the page in the order they were given, after the load they
// change, so each one starts from the document the one before left.
void WebEnginePreview::updateHtml(const QString& html)
{
    if (!canUpdate_) {
        loadHtml(html);
        return;
    }
    const quint64 number = ++documentNumber_;
    // A completion only comes while this preview lives.
    runExpression(DocumentUpdateScript::forHtml(numbered(html, number)),
                  [this, number, html](const ScriptResult& result) { updateDidFinish(number, html, result); });
}

// An update the page could not take is loaded instead, unless a newer
// document has been given since.
void WebEnginePreview::updateDidFinish(quint64 number, const QString& html, const ScriptResult& result)
{
    if (number != documentNumber_)
        return;
    if (!result.error && result.value.toBool())
        emit updatedInPlace();
    else
        loadHtml(html);
}

// The engine reports some loads it gave up for a newer one, and none of
// others; the page is asked which document it shows before the finish is
// passed on.
void WebEnginePreview::engineDidFinishLoading(bool ok)
{
    if (!loadPending_)
        return;
    const quint64 newest = documentNumber_;
    runScript(QStringLiteral("(function() { var last = document.lastChild;"
                             " return last && last.nodeType === 8 ? last.data : ''; })()"),
              [ok, newest, self = QPointer<WebEnginePreview>(this)](const ScriptResult& result) {
                  const bool showsNewest = result.value.toString() == loadMarker + QString::number(newest);
                  if (!self || !showsNewest || newest != self->documentNumber_ || !self->loadPending_)
                      return;
                  self->loadPending_ = false;
                  self->canUpdate_ = ok;
                  emit self->loadFinished(ok);
              });
}

void WebEnginePreview::runScript(const QString& script, ScriptCompletion completion)
{
    const QString quoted = QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{script}).toJson(QJsonDocument::Compact));
    runExpression(QStringLiteral("(0,eval)(%1[0])").arg(quoted), std::move(completion));
}

// Evaluates the expression inside a try block so that an error it throws
// comes back as data instead of being lost.
void WebEnginePreview::runExpression(const QString& expression, ScriptCompletion completion)
{
    page_->runJavaScript(
        QStringLiteral("(function(){try{return {value:%1};}catch(e){return {error:String(e)};}})()").arg(expression),
        QWebEngineScript::ApplicationWorld,
        [completion = std::move(completion), self = QPointer<WebEnginePreview>(this)](const QVariant& result) {
            if (completion && self && self->page_)
                completion(resultOf(result));
        });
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
