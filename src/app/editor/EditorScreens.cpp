#include "EditorScreens.h"

#include "ColorPickerViewController.h"
#include "GoogleFontsViewController.h"
#include "IconHelperViewController.h"
#include "ScreenFactory.h"
#include "SignatureEditViewController.h"

namespace inkvane {

void EditorScreens::registerAll()
{
    ScreenFactory::registerScreen<SignatureEditViewController>(ScreenGroup::Main);
    ScreenFactory::registerScreen<GoogleFontsViewController>(ScreenGroup::Fonts);
    ScreenFactory::registerScreen<ColorPickerViewController>(ScreenGroup::ColorPicker);
    ScreenFactory::registerScreen<IconHelperViewController>(ScreenGroup::Utilities);
}

}  // namespace inkvane
