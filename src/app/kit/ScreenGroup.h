#pragma once

#include <QString>

namespace inkvane {

// The named collections from which screens are made.
enum class ScreenGroup { Main, Auth, Account, Utilities, Fonts, ColorPicker, CoreUtility };

QString screenGroupName(ScreenGroup group);

}  // namespace inkvane
