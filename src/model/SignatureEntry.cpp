/*
 * Supplies the starting values for an entry added in the editor, together with a fresh identifier.
 * `iconUrl` and `fontVariant` are not set and so stay without a value.
 */
#include "model/SignatureEntry.h"

#include "core/Uuid.h"
#include "model/ColorHexCodec.h"

namespace inkvane {

SignatureEntry SignatureEntry::makeNew()
{
    SignatureEntry entry;
    entry.detailText = "";
    entry.fontSize = 12;
    entry.url = "";
    entry.textIsBold = false;
    entry.textIsUnderlined = false;
    entry.textIsCrossedThrough = false;
    entry.row = 1;
    entry.padding = 5;
    entry.column = 1;
    entry.textColor = ColorHexCodec::black;
    entry.iconSize = 24;
    entry.fontFamily = "";
    entry.textIsItalicized = false;
    // With both band flags false, the new entry belongs to the side band.
    entry.isBottomEntry = false;
    entry.isTopEntry = false;
    entry.verticalSpacing = 0;
    entry.rowDividerEnabled = false;
    entry.rowDividerColor = ColorHexCodec::black;
    entry.rowDividerHeight = 1.0;
    entry.rowDividerWidth = 50;
    entry.id = newUuidText();
    return entry;
}

}  // namespace inkvane
