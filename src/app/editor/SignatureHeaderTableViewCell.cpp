/*
 * Builds the form row for the logo, spacings, background and dividers, and edits a private copy of
 * the signature. Each text field is registered with a rule that writes its text into a signature.
 * A finished edit applies the rule to the copy and hands the copy to the delegate, while a typing
 * pause applies it to a throwaway copy for the preview. Switches write to the copy directly, and
 * colour and image choices are passed to the delegate. Until configure has supplied a signature,
 * edits to fields and switches are ignored.
 */
#include "app/editor/SignatureHeaderTableViewCell.h"

#include "app/editor/ColorSwatchButton.h"
#include "app/editor/EntryIconLoader.h"
#include "app/editor/FormLayout.h"
#include "app/editor/FormNumberParser.h"
#include "app/editor/FormRanges.h"
#include "app/editor/FormTextField.h"
#include "app/editor/ImageDownloader.h"
#include "app/editor/SignatureHeaderTableViewCellDelegate.h"
#include "app/kit/CustomAlertController.h"
#include "app/kit/ToggleSwitch.h"
#include "app/kit/ViewController.h"
#include "core/AppConfig.h"
#include "core/ShortestNumberText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace inkvane {
namespace {

// Side of the square logo label. showLogo passes 72, four less, for the picture inside it.
constexpr int logoSide = 76;

QString numberText(std::int64_t value)
{
    return QString::number(value);
}

// A text in which the parser finds no whole number gives the fallback, so a store rule has a
// number to write whatever was typed.
std::int64_t wholeOr(const QString& text, std::int64_t fallback)
{
    return FormNumberParser::wholeNumber(text).value_or(fallback);
}

// The outermost screen the row sits in (the navigation stack when there is
// one), from which the top-most screen is found.
ViewController* rootScreenOf(QWidget* widget)
{
    // The walk goes on after a match, so the last screen found, the outermost, wins. The result is
    // null when no ancestor is a screen.
    ViewController* root = nullptr;
    for (QWidget* ancestor = widget; ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* screen = qobject_cast<ViewController*>(ancestor))
            root = screen;
    }
    return root;
}

}  // namespace

SignatureHeaderTableViewCell::SignatureHeaderTableViewCell(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SignatureHeaderTableViewCell"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    // Titles sit in column 0 and controls in column 1, which takes all the spare width. The three
    // builders fill grid rows 0 to 3.
    grid->setColumnStretch(1, 1);
    buildLogoSection(grid);
    buildSpacingSection(grid);
    buildDividerSections(grid);
}

// Creates a field and registers how its text is stored. `emptyText` is what the rule receives when
// the field is left empty. A field made without this method would have no rule, and storeField
// would turn it down.
FormTextField* SignatureHeaderTableViewCell::addField(const QString& objectName, const QString& emptyText, Store store)
{
    auto* field = new FormTextField(objectName, this);
    rules_.insert(field, FieldRule{emptyText, std::move(store)});
    // The lambdas pass the field along because one pair of handlers serves all the fields and
    // finds the rule by that pointer.
    connect(field, &FormTextField::editingEnded, this, [this, field] { textFieldDidEndEditing(field); });
    connect(field, &FormTextField::typingPaused, this, [this, field] { typingPaused(field); });
    return field;
}

// changeColor tells the buttons apart by pointer, so a new colour button also needs a branch there
// or its clicks do nothing.
ColorSwatchButton* SignatureHeaderTableViewCell::addColorButton(const QString& objectName, const QString& title)
{
    auto* button = new ColorSwatchButton(objectName, title, this);
    connect(button, &QPushButton::clicked, this, [this, button] { changeColor(button); });
    return button;
}

void SignatureHeaderTableViewCell::buildLogoSection(QGridLayout* grid)
{
    // The two address fields have an empty text as their empty value, so clearing one stores an
    // empty address instead of keeping the old one.
    tfLogo_ = addField(QStringLiteral("tfLogo"), QString(),
                       [](Signature& s, const QString& text) { s.logoUrl = text.toStdString(); });
    tfLogo_->setPlaceholderText(tr("https://example.com/logo.png"));
    tfLogoLink_ = addField(QStringLiteral("tfLogoLink"), QString(),
                           [](Signature& s, const QString& text) { s.logoLink = text.toStdString(); });
    tfLogoLink_->setPlaceholderText(tr("Where a click on the logo leads"));
    // The 15 appears twice for two cases: the string stands in for an emptied field, the number
    // for a text that does not parse.
    tfLogoSize_ = addField(QStringLiteral("tfLogoSize"), QStringLiteral("15"),
                           [](Signature& s, const QString& text) { s.logoSize = wholeOr(text, 15); });
    tfLogoSize_->setFixedWidth(FormLayout::numberFieldWidth);
    tfLogoSize_->acceptNumbers(FormRanges::logoWidth);

    ivLogo_ = new QLabel(this);
    ivLogo_->setObjectName(QStringLiteral("ivLogo"));
    ivLogo_->setFixedSize(logoSide, logoSide);
    ivLogo_->setAlignment(Qt::AlignCenter);
    // Shows the placeholder text until a first image has arrived.
    showLogo(std::nullopt);

    auto* info = new QPushButton(QStringLiteral("?"), this);
    info->setObjectName(QStringLiteral("bLogoUrlInfo"));
    info->setToolTip(tr("About logo addresses"));
    info->setFixedWidth(28);
    connect(info, &QPushButton::clicked, this, &SignatureHeaderTableViewCell::actionLogoUrlInfoTapped);
    auto* upload = new QPushButton(tr("Upload…"), this);
    upload->setObjectName(QStringLiteral("bAddLogo"));
    upload->setToolTip(tr("Choose an image and upload it as the logo"));
    connect(upload, &QPushButton::clicked, this, &SignatureHeaderTableViewCell::actionAddLogo);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(6);
    // The preview spans the three field rows on the left. The link field below spans columns 2 to
    // 4, so it ends level with the upload button.
    fields->addWidget(ivLogo_, 0, 0, 3, 1, Qt::AlignTop);
    fields->addWidget(FormLayout::caption(tr("Image URL"), tfLogo_, this), 0, 1);
    fields->addWidget(tfLogo_, 0, 2);
    fields->addWidget(info, 0, 3);
    fields->addWidget(upload, 0, 4);
    fields->addWidget(FormLayout::caption(tr("Link"), tfLogoLink_, this), 1, 1);
    fields->addWidget(tfLogoLink_, 1, 2, 1, 3);
    fields->addWidget(FormLayout::caption(tr("Width (px)"), tfLogoSize_, this), 2, 1);
    fields->addWidget(tfLogoSize_, 2, 2, Qt::AlignLeft);
    fields->setColumnStretch(2, 1);

    grid->addWidget(FormLayout::sectionTitle(tr("Logo"), this), 0, 0);
    grid->addLayout(fields, 0, 1);
}

void SignatureHeaderTableViewCell::buildSpacingSection(QGridLayout* grid)
{
    tfSpacingFromLogoToContent_ =
        addField(QStringLiteral("tfSpacingFromLogoToContent"), QStringLiteral("15"),
                 [](Signature& s, const QString& text) { s.logoSpacingFromContent = wholeOr(text, 15); });
    tfContentSpacing_ = addField(QStringLiteral("tfContentSpacing"), QStringLiteral("15"),
                                 [](Signature& s, const QString& text) { s.contentPadding = wholeOr(text, 15); });
    bBackgroundColor_ = addColorButton(QStringLiteral("bBackgroundColor"), tr("Background"));

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // Both spacings share one width and one accepted range, so a change here affects the two
    // together.
    for (FormTextField* field : {tfSpacingFromLogoToContent_, tfContentSpacing_}) {
        field->setFixedWidth(FormLayout::numberFieldWidth);
        field->acceptNumbers(FormRanges::spacing);
    }
    FormLayout::addCaptioned(row, tr("After logo"), tfSpacingFromLogoToContent_);
    row->addSpacing(10);
    FormLayout::addCaptioned(row, tr("After divider"), tfContentSpacing_);
    row->addSpacing(10);
    row->addWidget(bBackgroundColor_);
    row->addStretch();

    grid->addWidget(FormLayout::sectionTitle(tr("Spacing"), this), 1, 0);
    grid->addLayout(row, 1, 1);
}

void SignatureHeaderTableViewCell::buildDividerSections(QGridLayout* grid)
{
    switchShowLogoDivider_ = new ToggleSwitch(QStringLiteral("switchShowLogoDivider"), this);
    switchShowLogoDivider_->setAccessibleName(tr("Logo divider"));
    connect(switchShowLogoDivider_, &ToggleSwitch::toggled, this, &SignatureHeaderTableViewCell::actionShowLogoDivider);
    bLogoDividerColor_ = addColorButton(QStringLiteral("bLogoDividerColor"), tr("Colour"));
    // The fallback of 1 matches what showFields displays when the signature holds no logo divider
    // width.
    tfLogoDividerWidth_ = addField(QStringLiteral("tfLogoDividerWidth"), QStringLiteral("1"),
                                   [](Signature& s, const QString& text) {
                                       s.logoDividerWidth = FormNumberParser::singleNumber(text).value_or(1.0f);
                                   });

    switchContentDividerEnabled_ = new ToggleSwitch(QStringLiteral("switchContentDividerEnabled"), this);
    switchContentDividerEnabled_->setAccessibleName(tr("Content divider"));
    connect(switchContentDividerEnabled_, &ToggleSwitch::toggled, this,
            &SignatureHeaderTableViewCell::actionShowContentDivider);
    bContentDividerColor_ = addColorButton(QStringLiteral("bContentDividerColor"), tr("Colour"));
    tfContentDividerWidth_ = addField(QStringLiteral("tfContentDividerWidth"), QStringLiteral("1"),
                                      [](Signature& s, const QString& text) { s.contentDividerWidth = wholeOr(text, 1); });
    // This field is parsed as a double, the logo divider width as a float and the content divider
    // width as a whole number, so fractions are kept only in the first two.
    tfContentDividerHeight_ = addField(QStringLiteral("tfContentDividerHeight"), QStringLiteral("1"),
                                       [](Signature& s, const QString& text) {
                                           s.contentDividerHeight = FormNumberParser::doubleNumber(text).value_or(1.0);
                                       });

    auto* logoRow = new QHBoxLayout;
    logoRow->setSpacing(8);
    logoRow->addWidget(switchShowLogoDivider_);
    logoRow->addWidget(bLogoDividerColor_);
    logoRow->addSpacing(10);
    tfLogoDividerWidth_->setFixedWidth(FormLayout::numberFieldWidth);
    tfLogoDividerWidth_->acceptNumbers(FormRanges::dividerThickness);
    FormLayout::addCaptioned(logoRow, tr("Width"), tfLogoDividerWidth_);
    logoRow->addStretch();

    auto* contentRow = new QHBoxLayout;
    contentRow->setSpacing(8);
    contentRow->addWidget(switchContentDividerEnabled_);
    contentRow->addWidget(bContentDividerColor_);
    contentRow->addSpacing(10);
    for (FormTextField* field : {tfContentDividerWidth_, tfContentDividerHeight_})
        field->setFixedWidth(FormLayout::numberFieldWidth);
    // The content divider's width is held to the range for lengths and its height to the one for
    // thickness. The logo divider's width is held to the thickness range instead.
    tfContentDividerWidth_->acceptNumbers(FormRanges::dividerLength);
    tfContentDividerHeight_->acceptNumbers(FormRanges::dividerThickness);
    FormLayout::addCaptioned(contentRow, tr("Width"), tfContentDividerWidth_);
    FormLayout::addCaptioned(contentRow, tr("Height"), tfContentDividerHeight_);
    contentRow->addStretch();

    grid->addWidget(FormLayout::sectionTitle(tr("Logo divider"), this), 2, 0);
    grid->addLayout(logoRow, 2, 1);
    grid->addWidget(FormLayout::sectionTitle(tr("Content divider"), this), 3, 0);
    grid->addLayout(contentRow, 3, 1);
}

// Replaces the private copy, so edits not yet handed back are lost. It has to run before the row
// can be edited, because the handlers return early while there is no copy.
void SignatureHeaderTableViewCell::configure(const Signature& signature)
{
    signature_ = signature;
    showFields(signature);
    // The address is read back from the field that showFields has just filled.
    loadLogo(tfLogo_->text());
}

// Values the signature lacks are shown as defaults without being written to it. A missing logo
// divider width shows as 1, for instance, and stays missing in the copy until that field is
// stored. A missing content divider switch shows as off.
void SignatureHeaderTableViewCell::showFields(const Signature& s)
{
    tfLogo_->showText(FormLayout::optionalText(s.logoUrl));
    tfLogoLink_->showText(FormLayout::optionalText(s.logoLink));
    tfLogoSize_->showText(numberText(s.logoSize));
    tfSpacingFromLogoToContent_->showText(numberText(s.logoSpacingFromContent));
    tfContentSpacing_->showText(numberText(s.contentPadding));
    tfLogoDividerWidth_->showText(QString::fromStdString(ShortestNumberText::of(s.logoDividerWidth.value_or(1.0f))));
    tfContentDividerWidth_->showText(numberText(s.contentDividerWidth.value_or(250)));
    tfContentDividerHeight_->showText(
        QString::fromStdString(ShortestNumberText::of(s.contentDividerHeight.value_or(1.0))));
    switchShowLogoDivider_->showOn(s.shouldShowLogoDivider);
    switchContentDividerEnabled_->showOn(s.shouldshowContentDivider.value_or(false));
    bBackgroundColor_->showColor(s.backgroundColor);
    bLogoDividerColor_->showColor(s.logoDividerColor);
    bContentDividerColor_->showColor(s.contentDividerColor);
}

// A text that is not an address leaves the image as it was.
void SignatureHeaderTableViewCell::loadLogo(const QString& text)
{
    if (!EntryIconLoader::isLoadable(text))
        return;
    const QUrl url(text);
    // Configuring again with the same address fetches nothing. This also holds for an address that
    // failed, until textFieldDidEndEditing clears the remembered one.
    if (url == requestedLogo_)
        return;
    requestedLogo_ = url;
    logoFailed_ = false;
    ImageDownloader::shared().loadImage(url, this, [this, url](std::optional<QImage> image) {
        // An answer for an older address is dropped. If A is requested, then B, and A arrives
        // last, B's picture stays.
        if (url != requestedLogo_)
            return;
        // A failed fetch replaces the earlier picture with the placeholder and is remembered, so
        // that entering the address again can retry it.
        logoFailed_ = !image;
        showLogo(image);
    });
}

void SignatureHeaderTableViewCell::showLogo(const std::optional<QImage>& image)
{
    if (!image) {
        // The pixmap is cleared before the text is set, because a QLabel holds one content at a
        // time and setting a pixmap would wipe the text.
        ivLogo_->setPixmap(QPixmap());
        ivLogo_->setText(tr("No image"));
        return;
    }
    FormLayout::showSquareImage(ivLogo_, *image, logoSide - 4);
}

// The support address is passed in and appended at the end, so building the message reads no
// configuration.
QString SignatureHeaderTableViewCell::logoInfoMessage(const QString& supportEmail)
{
    return QStringLiteral(
               "HTML E-mails require public facing image urls, if your image link isn't working it is probably "
               "because it isn't public. You can test this by opening a web browser as incognito or private and "
               "pasting the URL. If it shows up without requiring you to login to the hosting service you can know "
               "it is very likely public. If it doesn't show up it is probably private and can't be used in your "
               "e-mail signature.")
           + QStringLiteral("\n\nStill have questions? Don't hesitate to send me an e-mail\n\n") + supportEmail;
}

void SignatureHeaderTableViewCell::actionAddLogo()
{
    // The empty optional says that no entry is concerned: the image is meant for the logo.
    if (delegate)
        delegate->pickImage(std::nullopt);
}

void SignatureHeaderTableViewCell::actionLogoUrlInfoTapped()
{
    // The alert goes over the top-most screen found from the outermost one. Outside any screen it
    // falls back to parentScreen, and without that to this row itself.
    ViewController* root = rootScreenOf(this);
    ViewController* presenter = root ? topmostScreen(root) : parentScreen;
    CustomAlertController alert(QStringLiteral("Logo Info"),
                                logoInfoMessage(QString::fromStdString(AppConfig::load().supportEmail)));
    alert.addAction(AlertButton::closing(QStringLiteral("OK")));
    alert.present(presenter ? static_cast<QWidget*>(presenter) : this);
}

void SignatureHeaderTableViewCell::actionShowLogoDivider()
{
    if (!signature_)
        return;
    // The state is read from the switch itself, so the copy matches what the user sees.
    signature_->shouldShowLogoDivider = switchShowLogoDivider_->isOn();
    handBack();
}

void SignatureHeaderTableViewCell::actionShowContentDivider()
{
    if (!signature_)
        return;
    // This field is optional in the signature; after the first toggle it holds a definite true or
    // false and the shown default no longer applies.
    signature_->shouldshowContentDivider = switchContentDividerEnabled_->isOn();
    handBack();
}

// Only asks the delegate for a picker and leaves the private copy as it is. The empty optional
// says that the colour belongs to the signature and not to an entry. A sender that is none of the
// three buttons is ignored.
void SignatureHeaderTableViewCell::changeColor(QObject* sender)
{
    if (!delegate)
        return;
    if (sender == bBackgroundColor_)
        delegate->openColorPicker(ChangingColorFor::background, std::nullopt);
    else if (sender == bLogoDividerColor_)
        delegate->openColorPicker(ChangingColorFor::logoDividerColor, std::nullopt);
    else if (sender == bContentDividerColor_)
        delegate->openColorPicker(ChangingColorFor::contentDividerColor, std::nullopt);
}

// The signature check has to come first, since storeField is given the dereferenced copy. A field
// without a rule changes nothing and is not reported.
void SignatureHeaderTableViewCell::textFieldDidEndEditing(FormTextField* field)
{
    if (!signature_ || !storeField(field, *signature_))
        return;
    // An address entered again is fetched again, in case it failed before.
    if (field == tfLogo_ && logoFailed_)
        requestedLogo_.clear();
    // This comes after the clearing above, so that a configure following from the hand-back finds
    // no remembered address and fetches the logo again.
    handBack();
}

void SignatureHeaderTableViewCell::typingPaused(FormTextField* field)
{
    if (!delegate || !signature_)
        return;
    // The rule writes to a local copy. The stored signature therefore stays as it was if typing
    // goes on or the row is configured again.
    Signature typed = *signature_;
    if (storeField(field, typed))
        delegate->previewSignature(typed);
}

// Applies the field's rule to the signature it is given, which lets finished edits and previews
// share the same parsing. It returns false, with nothing written, for a field that addField did
// not register.
bool SignatureHeaderTableViewCell::storeField(FormTextField* field, Signature& signature) const
{
    const auto rule = rules_.constFind(field);
    if (rule == rules_.constEnd())
        return false;
    // An emptied tfLogoSize passes "15" to its rule instead of an empty text, while an emptied
    // tfLogo passes an empty one.
    rule->store(signature, field->text().isEmpty() ? rule->emptyText : field->text());
    return true;
}

// Hands over the whole signature, not just the changed value. Without a delegate the edit stays in
// the private copy until the next configure replaces it.
void SignatureHeaderTableViewCell::handBack()
{
    if (delegate && signature_)
        delegate->headerDidChangeSignature(*signature_);
}

}  // namespace inkvane
