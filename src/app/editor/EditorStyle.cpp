#include "EditorStyle.h"

#include "Palette.h"

namespace inkvane {

QString EditorStyle::styleSheet()
{
    QString sheet = QStringLiteral(R"(
#formContent, QScrollArea#tableView { background: #F3F5F8; }
inkvane--SignatureHeaderTableViewCell, inkvane--SignatureEntryTableViewCell {
    background: white; border: 1px solid @border; border-radius: 10px;
}
inkvane--FormTextField {
    background: @surface; border: 1px solid @border; border-radius: 6px;
    padding: 3px 6px; color: @text; selection-background-color: @accent;
}
inkvane--FormTextField:focus { border: 1px solid @accent; }
QLabel[caption="true"] { color: @placeholder; }
QLabel[sectionTitle="true"] { color: @navy; font-weight: 600; min-width: 104px; }
QLabel#sectionTitle { color: @navy; font-weight: 600; font-size: 15px; }
QLabel#emptyEntriesLabel { color: @placeholder; padding: 28px; }
QLabel#ivLogo, QLabel#ivIcon { border: 1px solid @border; border-radius: 6px; background: #FAFBFC; color: #9AA3AD; }
inkvane--SignatureFormView QPushButton {
    background: white; color: @navy; border: 1px solid #C9CED4; border-radius: 6px; padding: 4px 10px;
}
inkvane--SignatureFormView QPushButton:hover { background: #F0F3F7; }
inkvane--SignatureFormView QPushButton:pressed { background: #E2E7EE; }
inkvane--SignatureFormView QPushButton:focus { border-color: @accent; }
inkvane--SignatureFormView QPushButton[primary="true"] { background: @navy; color: white; border-color: @navy; }
inkvane--SignatureFormView QPushButton[primary="true"]:hover { background: #16407F; }
inkvane--SignatureFormView QPushButton[destructive="true"] { color: #C62828; border-color: #E7B3B3; }
inkvane--SignatureFormView QPushButton#bItemPosition {
    color: black; border: 1px solid black; border-radius: 8px; padding: 8px; padding-right: 22px;
}
inkvane--SignatureFormView QPushButton#bItemPosition::menu-indicator {
    subcontrol-origin: padding; subcontrol-position: right center; right: 8px;
}
QSplitter#editorSplitter::handle { background: @border; }
QSplitter#editorSplitter::handle:horizontal { width: 1px; }
#vWebViewContainer { background: white; }
)");
    return sheet.replace(QStringLiteral("@border"), Palette::borderGray().name())
        .replace(QStringLiteral("@surface"), Palette::surface().name())
        .replace(QStringLiteral("@text"), Palette::textGray().name())
        .replace(QStringLiteral("@accent"), Palette::accentBlue().name())
        .replace(QStringLiteral("@placeholder"), Palette::placeholderGray().name())
        .replace(QStringLiteral("@navy"), Palette::navy().name());
}

}  // namespace inkvane
