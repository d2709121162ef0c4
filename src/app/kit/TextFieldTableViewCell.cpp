/*
 * Builds a form row from a text field and a hidden group with minus, number and plus. Text edits
 * go from the field to the row, which is its delegate, and on to the row's own textDelegate with
 * the stored place. Quantity changes, typed or stepped, meet in reportQuantity() and go to the
 * separate delegate as a number read back from the field.
 */
#include "app/kit/TextFieldTableViewCell.h"

#include "app/kit/Palette.h"
#include "app/kit/StyledTextField.h"
#include "app/kit/StyledView.h"
#include "app/kit/TextFieldTableViewCellDelegate.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QToolButton>

namespace inkvane {

namespace {

// Shared by the validator and the stepping, so typing and buttons keep the same upper limit.
constexpr int largestQuantity = 9999;

QToolButton* stepButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: 20px; }").arg(Palette::accentBlue().name()));
    return button;
}

}  // namespace

TextFieldTableViewCell::TextFieldTableViewCell(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QLatin1String(reuseIdentifier));
    vPrimaryContent = new StyledView(this);
    vPrimaryContent->setObjectName(QStringLiteral("vPrimaryContent"));
    tfTextField = new StyledTextField(vPrimaryContent);
    tfTextField->setObjectName(QStringLiteral("tfTextField"));
    tfTextField->textDelegate = this;
    buildQuantityControls();

    auto* content = new QHBoxLayout(vPrimaryContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(tfTextField, 1);
    content->addWidget(svIncreaseDecreaseQuantity);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 4, 16, 4);
    layout->addWidget(vPrimaryContent);
}

void TextFieldTableViewCell::buildQuantityControls()
{
    svIncreaseDecreaseQuantity = new QWidget(vPrimaryContent);
    svIncreaseDecreaseQuantity->setObjectName(QStringLiteral("svIncreaseDecreaseQuantity"));
    bDecrement = stepButton(QStringLiteral("−"), QStringLiteral("bDecrement"), svIncreaseDecreaseQuantity);
    bDecrement->setToolTip(tr("Less"));
    bIncrement = stepButton(QStringLiteral("+"), QStringLiteral("bIncrement"), svIncreaseDecreaseQuantity);
    bIncrement->setToolTip(tr("More"));
    tfQuantity = new StyledTextField(svIncreaseDecreaseQuantity);
    tfQuantity->setObjectName(QStringLiteral("tfQuantity"));
    tfQuantity->setValidator(new QIntValidator(0, largestQuantity, tfQuantity));
    tfQuantity->setAlignment(Qt::AlignCenter);
    tfQuantity->setTextPadding(QMargins(4, 0, 4, 0));
    tfQuantity->setFixedWidth(64);
    tfQuantity->setText(QStringLiteral("0"));
    auto* stack = new QHBoxLayout(svIncreaseDecreaseQuantity);
    stack->setContentsMargins(8, 0, 0, 0);
    stack->addWidget(bDecrement);
    stack->addWidget(tfQuantity);
    stack->addWidget(bIncrement);
    // An explicit hide keeps the group hidden when the row is shown, and the layout gives its
    // space to the text field.
    svIncreaseDecreaseQuantity->hide();

    connect(bDecrement, &QToolButton::clicked, this, [this] { changeQuantity(-1); });
    connect(bIncrement, &QToolButton::clicked, this, [this] { changeQuantity(+1); });
    connect(tfQuantity, &StyledTextField::textEdited, this, &TextFieldTableViewCell::reportQuantity);
}

void TextFieldTableViewCell::setIndex(const std::optional<IndexPath>& index)
{
    index_ = index;
    // The field's index cannot be empty, so a missing place becomes a default IndexPath here,
    // while quantity reports still carry the empty one.
    tfTextField->index = index.value_or(IndexPath{});
}

int TextFieldTableViewCell::quantity() const
{
    // toInt() gives 0 for text that is no number, such as a field the user has just emptied.
    return tfQuantity->text().toInt();
}

void TextFieldTableViewCell::changeQuantity(int step)
{
    // Stepping stops at the ends: 9999 + 1 stays 9999 and 0 - 1 stays 0. setText() sends no
    // textEdited, hence the direct report, which is also made when the number did not change.
    tfQuantity->setText(QString::number(std::clamp(quantity() + step, 0, largestQuantity)));
    reportQuantity();
}

void TextFieldTableViewCell::reportQuantity()
{
    if (delegate)
        delegate->quantityDidChange(quantity(), index_);
}

void TextFieldTableViewCell::textDidChange(const QString& text, const QString& textId, const IndexPath& index)
{
    if (textDelegate)
        textDelegate->textDidChange(text, textId, index);
}

}  // namespace inkvane
