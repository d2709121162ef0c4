#pragma once

#include "app/kit/IndexPath.h"
#include "app/kit/SimpleTextEntryDelegate.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QToolButton;

namespace inkvane {

class StyledTextField;
class StyledView;
class TextFieldTableViewCellDelegate;

// A form row holding one text field, which reports every edit to the
// row's owner with the row's place; beside it optional quantity controls
// (a number with minus and plus), hidden unless the owner shows them.
class TextFieldTableViewCell : public QWidget, public SimpleTextEntryDelegate {
    Q_OBJECT
public:
    static constexpr const char* reuseIdentifier = "TextFieldTableViewCell";

    explicit TextFieldTableViewCell(QWidget* parent = nullptr);

    QPointer<StyledTextField> tfQuantity;
    QPointer<QToolButton> bIncrement;
    QPointer<QToolButton> bDecrement;
    QPointer<QWidget> svIncreaseDecreaseQuantity;
    QPointer<StyledView> vPrimaryContent;
    QPointer<StyledTextField> tfTextField;
    SimpleTextEntryDelegate* textDelegate = nullptr;
    TextFieldTableViewCellDelegate* delegate = nullptr;
    // Stored for the owner; the row does not read it.
    bool showsQuantity = false;

    const std::optional<IndexPath>& index() const { return index_; }
    // Also given to the text field, which reports it with each edit.
    void setIndex(const std::optional<IndexPath>& index);

    int quantity() const;

    // SimpleTextEntryDelegate, for the text field
    void textDidChange(const QString& text, const QString& textId, const IndexPath& index) override;
    void textDidEndEditing(const QString&) override {}

private:
    void buildQuantityControls();
    void changeQuantity(int step);
    void reportQuantity();

    std::optional<IndexPath> index_;
};

}  // namespace inkvane
