/*
 * Gets a signature out of the editor as HTML text on the clipboard, as the rendered preview copied
 * by a script, or as a JSON file. The HTML copies meet in copyHtmlText, which confirms only after
 * reading the text back. The embedded and formatted copies finish in callbacks, so they hold the
 * presenter through a QPointer and stop quietly once it is gone. The JSON export runs straight
 * through: encode, ask for a place, write, then share. Failures are told in alerts over the
 * presenter.
 */
#include "app/editor/SignatureExporter.h"

#include "app/editor/ShareFileViewController.h"
#include "app/kit/LoadingViewController.h"
#include "cloud/ImageEmbedder.h"
#include "core/DebugLog.h"
#include "core/FileText.h"
#include "platform/AlertPresenter.h"
#include "platform/Clipboard.h"
#include "platform/FileDialogs.h"
#include "platform/Platform.h"
#include "platform/StartFolder.h"
#include "platform/WebPreview.h"
#include "render/ExportTexts.h"
#include "render/HtmlGenerator.h"

#include <QPointer>

#include <chrono>

namespace inkvane {

SignatureExporter::SignatureExporter(ViewController* presenter)
    : presenter_(presenter)
{
}

void SignatureExporter::copyHtml(const Signature& signature) { copyHtmlText(HtmlGenerator::generateHtml(signature)); }

void SignatureExporter::copyHtmlForMail(const Signature& signature)
{
    copyHtmlText(HtmlGenerator::generateEmailSafeHtml(signature));
}

// Success is judged by reading the clipboard back. The comparison is exact, so a text that comes
// back empty, shortened or with other line ends counts as a failure, and no confirmation appears.
void SignatureExporter::copyHtmlText(const std::string& text)
{
    const QString html = QString::fromStdString(text);
    Clipboard& clipboard = Platform::clipboard();
    clipboard.setText(html);
    const QString readBack = clipboard.text();
    debugLog(readBack.toStdString());
    if (readBack != html) {
        debugLog("The copied HTML could not be read back from the clipboard");
        AlertRequest failure{QStringLiteral("Error"), QStringLiteral("The HTML could not be put on the clipboard."),
                             AlertKind::Alert, {AlertButton::closing(QStringLiteral("OK"))}, {}, {}};
        Platform::alerts().present(presenter_, std::move(failure));
        return;
    }
    presentCopiedConfirmation();
}

void SignatureExporter::copyHtmlWithEmbeddedImages(const Signature& signature)
{
    // The embedded copy goes through copyHtml, so it gets the same read-back check and
    // confirmation as a plain one.
    withEmbeddedImages(signature, [this](const Signature& embedded) { copyHtml(embedded); });
}

// Works in three steps: embed, hide the overlay, call `then`. What a caller wants done afterwards
// belongs in `then`, which is not called if the presenter is destroyed meanwhile.
void SignatureExporter::withEmbeddedImages(const Signature& signature, std::function<void(const Signature&)> then)
{
    QPointer<ViewController> presenter(presenter_);
    LoadingViewController::shared().show(presenter_, true, nullptr);
    ImageEmbedder::embed(signature, ImageEmbedder::Scope::allImages,
                         [this, presenter, then = std::move(then)](ImageEmbedder::Result result) {
                             // The rest runs from the callback given to hide, so that its alerts
                             // do not compete with the overlay.
                             LoadingViewController::shared().hide([this, presenter, then, result = std::move(result)] {
                                 if (!presenter)
                                     return;
                                 // `then` comes first because the notice below speaks of the copy
                                 // as already made. It gets the signature even when some images
                                 // failed.
                                 then(result.signature);
                                 if (!result.failed.isEmpty())
                                     presentImagesLeftLinked(result.failed);
                             });
                         });
}

// The script's value is what the engine's copy command answered: true
// once the selection is on the clipboard.
void SignatureExporter::copyFormatted(WebPreview& preview)
{
    // The script answers later, when the screen or the preview may already be destroyed; a
    // QPointer turns null then.
    QPointer<ViewController> presenter(presenter_);
    QPointer<WebPreview> view(&preview);
    preview.runScript(selectionScript(), [this, presenter, view](const ScriptResult& result) {
        // The selection is cleared whatever the script answered, and before the presenter check,
        // so a failed copy does not leave the preview highlighted.
        if (view)
            view->runScript(clearSelectionScript());
        if (!presenter)
            return;
        if (result.error) {
            debugLog("Error selecting and copying content: " + result.error->toStdString());
            presentCopyFailure(QStringLiteral("The formatted signature could not be copied: %1").arg(*result.error));
        } else if (result.value != QVariant(true)) {
            // The script ran without an error but its value was not true: false from a refused
            // copy, for example, or no value when the page offers no selection support.
            debugLog("The web view did not copy the selection");
            presentCopyFailure(
                QStringLiteral("The preview did not copy the formatted signature. Try again, or use Copy HTML."));
        } else {
            debugLog("Content selected and copied to clipboard");
            presentCopiedConfirmation();
        }
    });
}

void SignatureExporter::presentCopyFailure(const QString& reason)
{
    AlertRequest failure{QStringLiteral("Could Not Copy"), reason, AlertKind::Alert,
                         {AlertButton::closing(QStringLiteral("OK"))}, {}, {}};
    Platform::alerts().present(presenter_, std::move(failure));
}

void SignatureExporter::presentImagesLeftLinked(const QStringList& addresses)
{
    // The addresses are listed one per line. A single arg call fills the text, so a %20 inside an
    // address is not taken for another place marker.
    AlertRequest notice{QStringLiteral("Some Images Stayed Links"),
                        QStringLiteral("The signature was copied, but these images could not be fetched, so "
                                       "the copy links them instead of holding them:\n\n%1")
                            .arg(addresses.join(QLatin1Char('\n'))),
                        AlertKind::Alert,
                        {AlertButton::closing(QStringLiteral("OK"))},
                        {},
                        {}};
    Platform::alerts().present(presenter_, std::move(notice));
}

QString SignatureExporter::clearSelectionScript()
{
    return QStringLiteral("window.getSelection().removeAllRanges();");
}

// The copy command has to stay the last statement run, because its answer becomes the script's
// value, which copyFormatted compares with true. Old ranges are removed first, since an engine may
// ignore a range added beside an existing one. Selecting the body node itself is the fallback when
// selecting its contents throws.
QString SignatureExporter::selectionScript()
{
    return QStringList{
        QStringLiteral("var body = document.body;"),
        QStringLiteral("var range, selection;"),
        QStringLiteral("if (document.createRange && window.getSelection) {"),
        QStringLiteral("    range = document.createRange();"),
        QStringLiteral("    selection = window.getSelection();"),
        QStringLiteral("    selection.removeAllRanges();"),
        QStringLiteral("    try {"),
        QStringLiteral("        range.selectNodeContents(body);"),
        QStringLiteral("        selection.addRange(range);"),
        QStringLiteral("    } catch (e) {"),
        QStringLiteral("        range.selectNode(body);"),
        QStringLiteral("        selection.addRange(range);"),
        QStringLiteral("    }"),
        QStringLiteral("    document.execCommand('copy');"),
        QStringLiteral("}"),
    }
        .join(QLatin1Char('\n'));
}

void SignatureExporter::presentCopiedConfirmation()
{
    // No button is given here: the confirmation goes away by itself after 1250 ms, while the
    // failure alerts carry an OK button.
    AlertRequest confirmation;
    confirmation.title = QStringLiteral("Copied To Clipboard!");
    confirmation.autoDismissAfter = std::chrono::milliseconds(copiedConfirmationMilliseconds);
    Platform::alerts().present(presenter_, std::move(confirmation));
}

// The user chooses where the file goes, starting from the documents folder
// and the time-stamped name; the share dialog then offers the file.
std::optional<std::filesystem::path> SignatureExporter::exportJson(const Signature& signature)
{
    // Encoding comes before the dialog, so a signature that cannot be encoded fails before the
    // user has picked a place.
    const std::optional<std::string> text = ExportTexts::signatureJsonText(signature, true);
    if (!text) {
        presentExportFailure(QStringLiteral("The signature could not be written as JSON."));
        return std::nullopt;
    }
    const QString suggested =
        StartFolder::fileIn(QStandardPaths::DocumentsLocation,
                            QString::fromStdString(ExportTexts::exportFileName(std::chrono::system_clock::now())));
    const QString chosen = Platform::fileDialogs().getSaveFileName(presenter_, QObject::tr("Export Signature"), suggested,
                                                                   QObject::tr("JSON files (*.json)"));
    // An empty name means the user cancelled, which is no failure and raises no alert.
    if (chosen.isEmpty())
        return std::nullopt;
    const std::filesystem::path file = chosen.toStdString();
    // A write error arrives as an exception. Its text goes to the log and to the user, and neither
    // the share dialog nor a path follows.
    try {
        FileText::writeAtomically(file, *text);
    } catch (const std::exception& failure) {
        debugLog(failure.what());
        presentExportFailure(QString::fromUtf8(failure.what()));
        return std::nullopt;
    }
    presenter_->present(new ShareFileViewController(chosen), true);
    return file;
}

void SignatureExporter::presentExportFailure(const QString& reason)
{
    AlertRequest failure{QStringLiteral("Export Failed"), reason, AlertKind::Alert,
                         {AlertButton::closing(QStringLiteral("OK"))}, {}, {}};
    Platform::alerts().present(presenter_, std::move(failure));
}

}  // namespace inkvane
