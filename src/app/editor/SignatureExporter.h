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
// record written to a JSON file and offered in the share dialog.
class SignatureExporter {
public:
    static constexpr int copiedConfirmationMilliseconds = 1250;

    // `presenter`: the screen over which alerts and dialogs appear.
    explicit SignatureExporter(ViewController* presenter);

    void copyHtml(const Signature& signature);
    // Runs the selection script in `preview`, which must show the
    // signature's HTML; the engine copies the selection.
    void copyFormatted(WebPreview& preview);
    // The written file, or none when encoding or writing failed (the user
    // has been told).
    std::optional<std::filesystem::path> exportJson(const Signature& signature);

    // The script that selects the whole document body and copies it.
    static QString selectionScript();
    // Where export files go: the user's cache folder, or the temporary
    // folder when there is none.
    static std::filesystem::path exportDirectory();

private:
    void presentCopiedConfirmation();
    void presentExportFailure(const QString& reason);

    ViewController* presenter_;
};

}  // namespace inkvane
