#pragma once

namespace inkvane {

// The menu items that act on the screen on top. A screen says which it
// handles (ViewController::canPerform); the others are greyed out.
enum class MenuCommand {
    NewSignature,
    ImportJson,
    ExportJson,
    CopyHtml,
    CopyHtmlForMail,
    CopyFormatted,
    CopyHtmlWithEmbeddedImages,
    CopyFormattedWithEmbeddedImages,
    InstallInThunderbird,
    InstallInEvolution,
    AccountInformation,
    HelpSheet,
    Tips,
};

}  // namespace inkvane
