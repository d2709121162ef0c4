/*
 * Builds the signature form's style sheet as one text: a raw string with placeholders such as
 * @border, into which the palette's colours are then filled. The rules find widgets by class, by
 * object name such as formContent, or by dynamic properties such as caption and sectionTitle,
 * which FormLayout sets on its labels. Renaming one of these elsewhere loses the styling without a
 * compile error.
 */
#include "app/editor/EditorStyle.h"

#include "app/kit/Palette.h"

namespace inkvane {

// Plain selectors only (no descendant combinators), which keeps styling the
// many widgets of a long form quick.
QString EditorStyle::styleSheet()
{
    // Qt style sheets write the :: of a namespace as --, so inkvane--FormTextField selects
    // inkvane::FormTextField.
    QString sheet = QStringLiteral(R"(
#formContent { background: #F3F5F8; }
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
QPushButton {
    background: white; color: @navy; border: 1px solid #C9CED4; border-radius: 6px; padding: 4px 10px;
}
QPushButton:hover { background: #F0F3F7; }
QPushButton:pressed { background: #E2E7EE; }
QPushButton:focus { border-color: @accent; }
QPushButton[primary="true"] { background: @navy; color: white; border-color: @navy; }
QPushButton[primary="true"]:hover { background: #16407F; }
QPushButton[destructive="true"] { color: #C62828; border-color: #E7B3B3; }
QPushButton#bItemPosition { color: black; border: 1px solid black; border-radius: 8px; padding: 8px; padding-right: 22px; }
QPushButton#bItemPosition::menu-indicator { subcontrol-origin: padding; subcontrol-position: right center; right: 8px; }
)");
    // The order of the replacements does not matter, because no placeholder is the beginning of
    // another and the inserted colour names contain no @. A new placeholder such as @borderStrong
    // would break this: the @border step would replace its first half.
    return sheet.replace(QStringLiteral("@border"), Palette::borderGray().name())
        .replace(QStringLiteral("@surface"), Palette::surface().name())
        .replace(QStringLiteral("@text"), Palette::textGray().name())
        .replace(QStringLiteral("@accent"), Palette::accentBlue().name())
        .replace(QStringLiteral("@placeholder"), Palette::placeholderGray().name())
        .replace(QStringLiteral("@navy"), Palette::navy().name());
}

}  // namespace inkvane
