#pragma once

#include "model/Signature.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>

namespace inkvane {

class ViewController;
class WebPreview;

// The ways a signature leaves the editor: its HTML as text on the
// clipboard, the rendered preview copied as formatted content, or the
// record written to a JSON file the user names and offered in the share
// dialog.
class SignatureExporter {
public:
    static constexpr int copiedConfirmationMilliseconds = 1250;

    // `presenter`: the screen over which alerts and dialogs appear.
    explicit SignatureExporter(ViewController* presenter);

    void copyHtml(const Signature& signature);
    // Copies the email-safe form, whose look holds without the style sheet.
    void copyHtmlForMail(const Signature& signature);
    // Copies the HTML with every image put into it as a data: URL.
    void copyHtmlWithEmbeddedImages(const Signature& signature);
    // Hands `then` the signature with every image put into it as a data:
    // URL, behind the loading overlay; images that cannot be fetched stay
    // linked, and the user is told which.
    void withEmbeddedImages(const Signature& signature, std::function<void(const Signature&)> then);
    // Runs the selection script in `preview`, which must show the
    // signature's HTML; the engine copies the selection, which is cleared
    // afterwards. The confirmation follows a copy the engine reports as
    // done; anything else is reported as a failure.
    void copyFormatted(WebPreview& preview);
    // Asks where to save the JSON file (the documents folder and the
    // time-stamped name to start with), writes it and offers to share it.
    // The written file, or none when the user cancelled or encoding or
    // writing failed (the user has been told).
    // Tells the user that nothing was copied, and why.
    void presentCopyFailure(const QString& reason);
    std::optional<std::filesystem::path> exportJson(const Signature& signature);

    // The script that selects the whole document body and copies it.
    static QString selectionScript();
    static QString clearSelectionScript();

private:
    void copyHtmlText(const std::string& html);
    void presentCopiedConfirmation();
    void presentImagesLeftLinked(const QStringList& addresses);
    void presentExportFailure(const QString& reason);

    ViewController* presenter_;
};

}  // namespace inkvane
