#pragma once

#include "app/kit/IndexPath.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace inkvane {

class SimpleButtonTableViewCellDelegate;
class StyledButton;

// A row holding one button; a press tells the delegate which row and
// which button, as the owner set them.
class SimpleButtonTableViewCell : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* reuseIdentifier = "SimpleButtonTableViewCell";

    explicit SimpleButtonTableViewCell(QWidget* parent = nullptr);

    QPointer<StyledButton> bButton;
    std::optional<QString> buttonIdentifier;
    std::optional<IndexPath> indexPath;
    SimpleButtonTableViewCellDelegate* delegate = nullptr;

public slots:
    void actionButtonTapped();
};

}  // namespace inkvane
