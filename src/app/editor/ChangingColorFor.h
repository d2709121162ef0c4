#pragma once

namespace inkvane {

// Which colour the open colour picker changes. `title` and `name` change
// nothing; choosing a colour for them only redraws.
enum class ChangingColorFor {
    background,
    title,
    name,
    entry,
    logoDividerColor,
    rowDividerColor,
    contentDividerColor,
};

}  // namespace inkvane
