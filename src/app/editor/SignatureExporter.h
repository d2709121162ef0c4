#pragma once

#include "model/Signature.h"

#include <QString>

#include <filesystem>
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
    // Runs the selection script in `preview`, which must show the
    // signature's HTML; the engine copies the selection.
    void copyFormatted(WebPreview& preview);
    // Asks where to save the JSON file (the documents folder and the
    // time-stamped name to start with), writes it and offers to share it.
    // The written file, or none when the user cancelled or encoding or
    // writing failed (the user has been told).
    std::optional<std::filesystem::path> exportJson(const Signature& signature);

    // The script that selects the whole document body and copies it.
    static QString selectionScript();

private:
    void presentCopiedConfirmation();
    void presentExportFailure(const QString& reason);

    ViewController* presenter_;
};

}  // namespace inkvane
