/*
 * Shows one signature entry as a row of the form and lets the user change it. `configure` keeps a
 * copy of the entry and fills the widgets from it; a finished change updates that copy and sends
 * the whole entry to the delegate through `report`, while a pause in typing sends just a draft.
 * Before `configure` has run there is no copy, so nothing is reported. Font, colour and upload
 * requests go to the delegate, but the icon library is opened here and answers in
 * `didChooseImage`. The address of the icon on show is remembered separately, which avoids
 * repeated loads and discards late ones.
 */
#include "app/editor/SignatureEntryTableViewCell.h"

#include "app/editor/ColorSwatchButton.h"
#include "app/editor/EntryIconLoader.h"
#include "app/editor/FormLayout.h"
#include "app/editor/FormNumberParser.h"
#include "app/editor/FormRanges.h"
#include "app/editor/FormTextField.h"
#include "app/editor/SignatureEntryTableViewCellDelegate.h"
#include "app/kit/CellButton.h"
#include "app/kit/ImageAssets.h"
#include "app/kit/ScreenFactory.h"
#include "app/kit/ToggleSwitch.h"
#include "app/pickers/IconHelperViewController.h"
#include "core/ShortestNumberText.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace inkvane {
namespace {

// The icon is shown in its own line, as tall as the fields.
constexpr int iconSide = 28;

// The fallback is used when the parser finds no whole number in the text, so a field that cannot
// be read still gives the entry a definite value.
std::int64_t wholeOr(const FormTextField* field, std::int64_t fallback)
{
    return FormNumberParser::wholeNumber(field->text()).value_or(fallback);
}

// The button's text doubles as a summary of the font: with no family and a size of 14 it reads
// "Default font · 14 px" before translation.
QString fontTitle(const SignatureEntry& entry)
{
    const QString family = FormLayout::optionalText(entry.fontFamily);
    return QStringLiteral("%1 · %2 px").arg(family.isEmpty() ? QObject::tr("Default font") : family).arg(entry.fontSize);
}

}  // namespace

SignatureEntryTableViewCell::SignatureEntryTableViewCell(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SignatureEntryTableViewCell"));
    setAttribute(Qt::WA_StyledBackground);

    // Must exist before the lines are built, because `buildIconLine` puts it into its layout.
    ivIcon_ = new QLabel(this);
    ivIcon_->setObjectName(QStringLiteral("ivIcon"));
    ivIcon_->setFixedSize(iconSide, iconSide);
    ivIcon_->setAlignment(Qt::AlignCenter);

    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(10, 8, 10, 8);
    lines->setSpacing(5);
    lines->addLayout(buildTextLine());
    lines->addLayout(buildPlaceLine());
    lines->addLayout(buildIconLine());
    lines->addLayout(buildSpacingLine());
    // Comes after the lines, since the menu is attached to `bItemPosition_`, which
    // `buildPlaceLine` creates.
    buildPositionMenu();
    // Leaves the icon blank without recording an address, so the first `configure` always goes on
    // to choose a picture, even for an entry that has no icon.
    setIconImage(std::nullopt);
}

// Gives every text field the same two paths: the end of editing stores and reports the entry, and
// a pause in typing sends a draft to the preview. A field created without this helper would change
// nothing in the entry until another field finished editing.
FormTextField* SignatureEntryTableViewCell::addField(const QString& objectName)
{
    auto* field = new FormTextField(objectName, this);
    connect(field, &FormTextField::editingEnded, this, &SignatureEntryTableViewCell::textFieldDidEndEditing);
    connect(field, &FormTextField::typingPaused, this, &SignatureEntryTableViewCell::typingPaused);
    return field;
}

// Builds on `addField`, so numbers are stored and previewed just as text is. The range is given to
// the field itself; `readFields` later checks only that the text parses.
FormTextField* SignatureEntryTableViewCell::addNumberField(const QString& objectName, const NumberRange& range)
{
    FormTextField* field = addField(objectName);
    field->setFixedWidth(FormLayout::numberFieldWidth);
    field->acceptNumbers(range);
    return field;
}

QHBoxLayout* SignatureEntryTableViewCell::buildTextLine()
{
    tfText_ = addField(QStringLiteral("tfText"));
    tfText_->setPlaceholderText(tr("Text"));
    tfText_->setAccessibleName(tr("Entry text"));
    tfUrl_ = addField(QStringLiteral("tfUrl"));
    tfUrl_->setPlaceholderText(tr("Link: web address, e-mail or phone"));
    tfUrl_->setAccessibleName(tr("Entry link"));
    bDelete_ = new CellButton(QStringLiteral("bDelete"), tr("Delete"), tr("Delete this entry"), this);
    bDelete_->setProperty("destructive", true);
    // Hidden until `setEditing(true)`; the context menu offers deletion at any time.
    bDelete_->setVisible(false);
    connect(bDelete_, &QPushButton::clicked, this, &SignatureEntryTableViewCell::deleteRequested);

    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(tfText_, 1);
    line->addWidget(tfUrl_, 1);
    line->addWidget(bDelete_);
    return line;
}

QHBoxLayout* SignatureEntryTableViewCell::buildPlaceLine()
{
    tfRow_ = addNumberField(QStringLiteral("tfRow"), FormRanges::gridPlace);
    tfColumn_ = addNumberField(QStringLiteral("tfColumn"), FormRanges::gridPlace);
    bItemPosition_ = new CellButton(QStringLiteral("bItemPosition"), QString(), tr("Choose Entry Position"), this);
    bChangeFont_ = new CellButton(QStringLiteral("bChangeFont"), QString(), tr("Font, size and style"), this);
    connect(bChangeFont_, &QPushButton::clicked, this, &SignatureEntryTableViewCell::actionChangeFont);
    bChangeTextColor_ = new ColorSwatchButton(QStringLiteral("bChangeTextColor"), tr("Text"), this);
    bChangeTextColor_->setToolTip(tr("Text colour"));
    connect(bChangeTextColor_, &QPushButton::clicked, this, &SignatureEntryTableViewCell::actionChangeTextColor);

    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    FormLayout::addCaptioned(line, tr("Row"), tfRow_);
    FormLayout::addCaptioned(line, tr("Column"), tfColumn_);
    line->addWidget(bItemPosition_);
    line->addSpacing(6);
    line->addWidget(bChangeFont_);
    line->addWidget(bChangeTextColor_);
    line->addStretch();
    return line;
}

QHBoxLayout* SignatureEntryTableViewCell::buildIconLine()
{
    tfCustomIconURL_ = addField(QStringLiteral("tfCustomIconURL"));
    tfCustomIconURL_->setPlaceholderText(tr("Icon address"));
    tfCustomIconSize_ = addNumberField(QStringLiteral("tfCustomIconSize"), FormRanges::iconWidth);
    bChangeImage_ = new CellButton(QStringLiteral("bChangeImage"), tr("Library…"), tr("Choose an icon from the library"), this);
    connect(bChangeImage_, &QPushButton::clicked, this, &SignatureEntryTableViewCell::actionButtonChangeIcon);
    bAddImageTapped_ = new CellButton(QStringLiteral("bAddImageTapped"), tr("Upload…"), tr("Upload an image as the icon"), this);
    connect(bAddImageTapped_, &QPushButton::clicked, this, &SignatureEntryTableViewCell::actionAddImageTapped);

    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(ivIcon_);
    FormLayout::addCaptioned(line, tr("Icon"), tfCustomIconURL_);
    line->setStretchFactor(tfCustomIconURL_, 1);
    FormLayout::addCaptioned(line, tr("Width"), tfCustomIconSize_);
    line->addWidget(bChangeImage_);
    line->addWidget(bAddImageTapped_);
    return line;
}

QHBoxLayout* SignatureEntryTableViewCell::buildSpacingLine()
{
    tfPadding_ = addNumberField(QStringLiteral("tfPadding"), FormRanges::spacing);
    lPadding_ = FormLayout::caption(tr("Padding"), tfPadding_, this);
    lPadding_->setObjectName(QStringLiteral("lPadding"));
    tfVPadding_ = addNumberField(QStringLiteral("tfVPadding"), FormRanges::spacing);
    switchRowDividerEnabled_ = new ToggleSwitch(QStringLiteral("switchRowDividerEnabled"), this);
    switchRowDividerEnabled_->setToolTip(tr("Draw a divider under this row"));
    connect(switchRowDividerEnabled_, &ToggleSwitch::toggled, this, &SignatureEntryTableViewCell::switchRowDividerEnabled);
    bRowDividerColor_ = new ColorSwatchButton(QStringLiteral("bRowDividerColor"), QString(), this);
    bRowDividerColor_->setToolTip(tr("Divider colour"));
    bRowDividerColor_->setAccessibleName(tr("Divider colour"));
    connect(bRowDividerColor_, &QPushButton::clicked, this, &SignatureEntryTableViewCell::actionChangeRowDividerColor);
    tfRowDividerHeight_ = addNumberField(QStringLiteral("tfRowDividerHeight"), FormRanges::dividerThickness);
    tfRowDividerHeight_->setToolTip(tr("Divider thickness"));
    tfRowDividerWidth_ = addNumberField(QStringLiteral("tfRowDividerWidth"), FormRanges::dividerLength);
    tfRowDividerWidth_->setToolTip(tr("Divider length"));

    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(lPadding_);
    line->addWidget(tfPadding_);
    FormLayout::addCaptioned(line, tr("Space below"), tfVPadding_);
    line->addSpacing(10);
    line->addWidget(FormLayout::caption(tr("Divider"), switchRowDividerEnabled_, this));
    line->addWidget(switchRowDividerEnabled_);
    line->addWidget(bRowDividerColor_);
    FormLayout::addCaptioned(line, tr("Height"), tfRowDividerHeight_);
    FormLayout::addCaptioned(line, tr("Width"), tfRowDividerWidth_);
    line->addStretch();
    return line;
}

// Builds the menu once; later calls to `showPosition` move the tick and change the button's text.
// The three actions are kept in members for that purpose.
void SignatureEntryTableViewCell::buildPositionMenu()
{
    positionMenu_ = new QMenu(QStringLiteral("Choose Entry Position"), this);
    positionMenu_->setObjectName(QStringLiteral("positionMenu"));
    positionMenu_->setToolTipsVisible(true);
    positionMenu_->addSection(QStringLiteral("Choose Entry Position"));
    // The section title is drawn in bold, wider than the menu's items
    // would make the menu.
    QFont bold = positionMenu_->font();
    bold.setBold(true);
    // The width is measured in the bold font, with 48 pixels added around the title: a title 150
    // pixels wide gives a menu at least 198 wide.
    positionMenu_->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(positionMenu_->title()) + 48);
    // An entry sits in one band, so the bands are marked as one choice.
    auto* bands = new QActionGroup(positionMenu_);
    bands->setExclusive(true);
    // Ties each action to its band by value, so the handler needs no lookup to know which one was
    // picked, and returns the action for `showPosition` to tick.
    const auto addBand = [this, bands](Band band) {
        QAction* action = positionMenu_->addAction(bandTitle(band), this, [this, band] { chooseBand(band); });
        action->setCheckable(true);
        bands->addAction(action);
        return action;
    };
    aboveLogo_ = addBand(Band::AboveLogo);
    nextToLogo_ = addBand(Band::NextToLogo);
    belowLogo_ = addBand(Band::BelowLogo);
    bItemPosition_->setMenu(positionMenu_);
}

QString SignatureEntryTableViewCell::bandTitle(Band band)
{
    switch (band) {
    case Band::AboveLogo:
        return QStringLiteral("Above Logo");
    case Band::NextToLogo:
        return QStringLiteral("Next to Logo");
    case Band::BelowLogo:
        return QStringLiteral("Below Logo");
    }
    // Reached only by a value outside the three bands; the switch has no default.
    return {};
}

// Replaces whatever the row showed before, so the same cell can be filled again for a changed
// entry or another one. The stored copy is what later edits start from, which keeps the parts of
// the entry that have no field here, such as its colours and font.
void SignatureEntryTableViewCell::configure(const SignatureEntry& entry)
{
    showNumbers(entry);
    signatureEntry = entry;
    tfUrl_->showText(FormLayout::optionalText(entry.url));
    tfText_->showText(FormLayout::optionalText(entry.detailText));
    showIcon(FormLayout::optionalText(entry.iconUrl));
    showPosition(entry);
    showStyle(entry);
}

// Optional values that are absent appear as defaults: 0 for the space below, 1.0 for the divider's
// height, 250 for its width, and off for the switch. The first three match the fallbacks in
// `readFields`; change them together, or finishing an edit in one field could alter another value
// the user never touched.
void SignatureEntryTableViewCell::showNumbers(const SignatureEntry& entry)
{
    tfPadding_->showText(QString::number(entry.padding));
    tfVPadding_->showText(QString::number(entry.verticalSpacing.value_or(0)));
    tfRow_->showText(QString::number(entry.row));
    tfColumn_->showText(QString::number(entry.column));
    tfCustomIconURL_->showText(FormLayout::optionalText(entry.iconUrl));
    tfCustomIconSize_->showText(QString::number(entry.iconSize));
    tfRowDividerHeight_->showText(QString::fromStdString(ShortestNumberText::of(entry.rowDividerHeight.value_or(1.0))));
    tfRowDividerWidth_->showText(QString::number(entry.rowDividerWidth.value_or(250)));
    switchRowDividerEnabled_->showOn(entry.rowDividerEnabled.value_or(false));
}

// Turns the entry's flags into a single band. The top band is tested first, so an entry that
// counts as both top and bottom is shown as "Above Logo"; one that is neither is "Next to Logo".
void SignatureEntryTableViewCell::showPosition(const SignatureEntry& entry)
{
    const Band shown = entry.inTopBand() ? Band::AboveLogo : entry.isBottomEntry ? Band::BelowLogo : Band::NextToLogo;
    aboveLogo_->setChecked(shown == Band::AboveLogo);
    nextToLogo_->setChecked(shown == Band::NextToLogo);
    belowLogo_->setChecked(shown == Band::BelowLogo);
    bItemPosition_->setText(bandTitle(shown));
}

void SignatureEntryTableViewCell::showStyle(const SignatureEntry& entry)
{
    bChangeFont_->setText(fontTitle(entry));
    bChangeTextColor_->showColor(entry.textColor);
    bRowDividerColor_->showColor(entry.rowDividerColor);
}

void SignatureEntryTableViewCell::showIcon(const QString& iconUrl)
{
    // The same address again keeps the current picture, so refilling the row after each edit does
    // not load the icon anew. An address never recorded differs even from an empty one.
    if (shownIconUrl_ == iconUrl)
        return;
    // Recorded before loading starts, because the callback compares against it.
    shownIconUrl_ = iconUrl;
    // An address that cannot be loaded, judged by the loader, gets the placeholder at once and no
    // request.
    if (!EntryIconLoader::isLoadable(iconUrl)) {
        ivIcon_->setPixmap(ImageAssets::icon(QStringLiteral("ic_placeholder")).pixmap(QSize(iconSide, iconSide)));
        return;
    }
    EntryIconLoader::load(iconUrl, this, [this, iconUrl](std::optional<QImage> image) {
        // The row may have moved on while the image loaded. If A was requested and then B, the
        // late result for A finds B recorded and is dropped, so it cannot cover B's icon.
        if (shownIconUrl_ == iconUrl)
            setIconImage(image);
    });
}

// No image means a blank square, not the placeholder, which `showIcon` sets itself.
void SignatureEntryTableViewCell::setIconImage(const std::optional<QImage>& image)
{
    if (!image) {
        ivIcon_->setPixmap(QPixmap());
        return;
    }
    FormLayout::showSquareImage(ivIcon_, *image, iconSide);
}

void SignatureEntryTableViewCell::setEditing(bool editing)
{
    bDelete_->setVisible(editing);
}

// Copies every field into the given entry, not just the edited one, and leaves the band flags, the
// divider switch, colours and font alone. Cleared text becomes an empty string rather than an
// absent value. An unreadable row number becomes 0, and an unreadable divider length becomes 250.
void SignatureEntryTableViewCell::readFields(SignatureEntry& entry) const
{
    entry.detailText = tfText_->text().toStdString();
    entry.url = tfUrl_->text().toStdString();
    entry.iconUrl = tfCustomIconURL_->text().toStdString();
    entry.verticalSpacing = wholeOr(tfVPadding_, 0);
    entry.padding = wholeOr(tfPadding_, 0);
    entry.row = wholeOr(tfRow_, 0);
    entry.column = wholeOr(tfColumn_, 0);
    entry.iconSize = wholeOr(tfCustomIconSize_, 0);
    // Parsed as a double, unlike the other numbers, so a thickness such as 1.5 keeps its fraction.
    entry.rowDividerHeight = FormNumberParser::doubleNumber(tfRowDividerHeight_->text()).value_or(1.0);
    entry.rowDividerWidth = wholeOr(tfRowDividerWidth_, 250);
}

// Commits the fields to the stored entry before reporting, so the delegate receives the same
// values that the next edit will build on.
void SignatureEntryTableViewCell::textFieldDidEndEditing()
{
    if (!signatureEntry)
        return;
    readFields(*signatureEntry);
    report();
}

void SignatureEntryTableViewCell::typingPaused()
{
    if (!delegate || !signatureEntry)
        return;
    // Works on a copy: the draft reaches the preview, but the stored entry stays as it was until
    // editing ends.
    SignatureEntry typed = *signatureEntry;
    readFields(typed);
    delegate->previewEntry(typed);
}

void SignatureEntryTableViewCell::chooseBand(Band band)
{
    if (!signatureEntry)
        return;
    // Both flags are written each time, so the old band is cleared along with setting the new one.
    // Choosing "Next to Logo" sets both to false.
    signatureEntry->isTopEntry = band == Band::AboveLogo;
    signatureEntry->isBottomEntry = band == Band::BelowLogo;
    showPosition(*signatureEntry);
    report();
}

// The swatch is not touched here. It takes its new colour when the row is next configured with the
// changed entry.
void SignatureEntryTableViewCell::actionChangeTextColor()
{
    if (delegate && signatureEntry)
        delegate->openColorPicker(ChangingColorFor::entry, signatureEntry);
}

// Differs from the text colour only in the target, which tells the receiver which of the entry's
// colours is being picked.
void SignatureEntryTableViewCell::actionChangeRowDividerColor()
{
    if (delegate && signatureEntry)
        delegate->openColorPicker(ChangingColorFor::rowDividerColor, signatureEntry);
}

// Takes the state from the switch itself, since `readFields` does not cover it.
void SignatureEntryTableViewCell::switchRowDividerEnabled()
{
    if (!signatureEntry)
        return;
    signatureEntry->rowDividerEnabled = switchRowDividerEnabled_->isOn();
    report();
}

void SignatureEntryTableViewCell::actionChangeFont()
{
    if (delegate && signatureEntry)
        delegate->openFontPicker(*signatureEntry);
}

// Passes the entry along so that the picked image can be matched to it; with no entry, `pickImage`
// would be asked for the logo instead.
void SignatureEntryTableViewCell::actionAddImageTapped()
{
    if (delegate && signatureEntry)
        delegate->pickImage(signatureEntry);
}

// Opens the library over the current screen with this row as its delegate, so the choice returns
// to `didChooseImage` without passing through the form's delegate first.
void SignatureEntryTableViewCell::actionButtonChangeIcon()
{
    auto* library = instantiateScreen<IconHelperViewController>(ScreenGroup::Utilities);
    if (!library)
        return;
    if (!parentScreen) {
        // The library has been created but will not be presented, so it is disposed of here.
        library->deleteLater();
        return;
    }
    library->delegate = this;
    // Tells the library which icon is in use; without a stored address its own initial value
    // stands.
    if (signatureEntry && signatureEntry->iconUrl)
        library->currentImageUrl = QUrl(QString::fromStdString(*signatureEntry->iconUrl));
    library->modalPresentationStyle = ViewController::ModalPresentationStyle::OverCurrentContext;
    parentScreen->present(library, false);
}

// An image sets the entry's icon and an empty choice removes it; either way the entry is reported.
void SignatureEntryTableViewCell::didChooseImage(const std::optional<ImageDownload>& image)
{
    if (!signatureEntry)
        return;
    if (image) {
        // The address is stored percent-encoded, so a space in a file name becomes `%20`.
        signatureEntry->iconUrl = image->imageData.url.toString(QUrl::FullyEncoded).toStdString();
        // The image is already at hand, so its address is recorded as shown. When the row is
        // configured again with this entry, `showIcon` finds a match and skips the load.
        shownIconUrl_ = QString::fromStdString(*signatureEntry->iconUrl);
        setIconImage(image->image);
    } else {
        signatureEntry->iconUrl.reset();
        // Forgetting the address, rather than recording an empty one, lets the next `configure`
        // replace the blank square with the placeholder.
        shownIconUrl_.reset();
        setIconImage(std::nullopt);
    }
    report();
}

void SignatureEntryTableViewCell::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(tr("Delete Entry"), this, &SignatureEntryTableViewCell::deleteRequested);
    menu.exec(event->globalPos());
}

// The single way out for finished changes. It sends the whole entry, so callers must update the
// stored copy first; without a delegate the change stays in this row.
void SignatureEntryTableViewCell::report()
{
    if (delegate && signatureEntry)
        delegate->replaceEntry(*signatureEntry);
}

}  // namespace inkvane
