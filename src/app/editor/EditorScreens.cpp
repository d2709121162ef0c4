/*
 * Ties each editor screen class to its group in ScreenFactory: the signature editor to Main, and
 * the font, colour and icon helper screens to Fonts, ColorPicker and Utilities.
 */
#include "app/editor/EditorScreens.h"

#include "app/editor/SignatureEditViewController.h"
#include "app/kit/ScreenFactory.h"
#include "app/pickers/ColorPickerViewController.h"
#include "app/pickers/GoogleFontsViewController.h"
#include "app/pickers/IconHelperViewController.h"

namespace inkvane {

void EditorScreens::registerAll()
{
    ScreenFactory::registerScreen<SignatureEditViewController>(ScreenGroup::Main);
    ScreenFactory::registerScreen<GoogleFontsViewController>(ScreenGroup::Fonts);
    ScreenFactory::registerScreen<ColorPickerViewController>(ScreenGroup::ColorPicker);
    ScreenFactory::registerScreen<IconHelperViewController>(ScreenGroup::Utilities);
}

}  // namespace inkvane
