/*
 * Builds the installed form's compatibility report for a signature and shows its first breakage as
 * one line with a link. Clicking the link emits detailsRequested(), and opening the report is left
 * to whoever is connected.
 */
#include "app/editor/CompatibilityNotice.h"

#include "app/editor/CompatibilityViewController.h"
#include "core/DebugLog.h"

namespace inkvane {

CompatibilityNotice::CompatibilityNotice(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("lCompatibility"));
    setAccessibleName(tr("Mail client compatibility"));
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setContentsMargins(12, 6, 12, 6);
    setStyleSheet(QStringLiteral("QLabel { background: #fff4e5; color: #7a4100; }"));
    connect(this, &QLabel::linkActivated, this, &CompatibilityNotice::detailsRequested);
    hide();
}

void CompatibilityNotice::setSignature(const Signature& signature)
{
    // Stays empty when the report throws, so a failure is logged and hides the notice just as a
    // signature without breakages does.
    std::vector<std::string> breakages;
    try {
        breakages = CompatibilityViewController::reportOf(signature, CompatibilityViewController::Form::installed)
                        .breakages();
    } catch (const std::exception& error) {
        debugLog(std::string("No compatibility notice: ") + error.what());
    }
    if (breakages.empty()) {
        hide();
        return;
    }
    // The label shows rich text, so the message is escaped to keep characters such as < from being
    // read as markup.
    QString text = QString::fromStdString(breakages.front()).toHtmlEscaped() + QLatin1Char('.');
    // Three breakages show the first one followed by "(and 2 more)".
    if (breakages.size() > 1)
        text += tr(" (and %n more)", nullptr, static_cast<int>(breakages.size() - 1));
    setText(QStringLiteral("⚠ %1 <a href=\"details\">%2</a>").arg(text, tr("Details…")));
    show();
}

}  // namespace inkvane
