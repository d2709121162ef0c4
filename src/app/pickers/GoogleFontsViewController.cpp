/*
 * Lets the user pick a family, a size and four styles for one signature entry and passes the whole
 * set to the delegate after each choice. The caller fills in the public fields first;
 * viewDidLoad() copies them into the widgets and loads the catalogue. Typing in the search box
 * rebuilds filteredFonts and then the family list, and the two must stay aligned row by row,
 * because a clicked row is used as an index into filteredFonts. The family and size handlers store
 * the new value before they call report(), while the switches are read when the report is made.
 */
#include "app/pickers/GoogleFontsViewController.h"

#include "app/kit/ImageAssets.h"
#include "app/kit/Palette.h"
#include "app/kit/ToggleSwitch.h"
#include "app/pickers/GoogleFontsViewControllerDelegate.h"
#include "core/DataPaths.h"
#include "model/FontCatalogue.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace inkvane {
namespace {

// The catalogue is read once; every picker opened afterwards shares it.
const std::optional<GoogleFontList>& fontCatalogue()
{
    // Whatever the first call yields is kept for the life of the process, so a catalogue that
    // failed to load is not tried again.
    static const std::optional<GoogleFontList> catalogue =
        FontCatalogue::loadFontCatalogue(DataPaths::resourceDirectory());
    return catalogue;
}

}  // namespace

GoogleFontsViewController::GoogleFontsViewController(QWidget* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("GoogleFontsViewController"));
    setNavigationTitle(tr("Font"));
    buildView();
}

// The four switches share one handler, which need not know its sender because report() reads all
// of them.
ToggleSwitch* GoogleFontsViewController::addSwitch(const QString& objectName)
{
    auto* toggle = new ToggleSwitch(objectName, this);
    connect(toggle, &ToggleSwitch::toggled, this, &GoogleFontsViewController::actionSwitchValueChanged);
    return toggle;
}

void GoogleFontsViewController::buildView()
{
    searchBar_ = new QLineEdit(this);
    searchBar_->setObjectName(QStringLiteral("searchBar"));
    searchBar_->setPlaceholderText(tr("Search fonts"));
    searchBar_->setClearButtonEnabled(true);
    searchBar_->setAccessibleName(tr("Search fonts"));
    fontFamilyTableView_ = new QListWidget(this);
    fontFamilyTableView_->setObjectName(QStringLiteral("fontFamilyTableView"));
    fontFamilyTableView_->setAccessibleName(tr("Font family"));
    fontVariantsTableView_ = new QListWidget(this);
    fontVariantsTableView_->setObjectName(QStringLiteral("fontVariantsTableView"));
    fontVariantsTableView_->setAccessibleName(tr("Font size"));
    fontVariantsTableView_->setFixedWidth(90);
    bDismiss_ = new QPushButton(tr("Done"), this);
    bDismiss_->setObjectName(QStringLiteral("bDismiss"));
    bDismiss_->setDefault(true);
    switchBold_ = addSwitch(QStringLiteral("switchBold"));
    switchItalics_ = addSwitch(QStringLiteral("switchItalics"));
    switchUnderlined_ = addSwitch(QStringLiteral("switchUnderlined"));
    switchStrikeThrough_ = addSwitch(QStringLiteral("switchStrikeThrough"));

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(tr("Family"), this), 0, 0);
    lists->addWidget(new QLabel(tr("Size"), this), 0, 1);
    lists->addWidget(searchBar_, 1, 0);
    lists->addWidget(fontFamilyTableView_, 2, 0);
    // Spans two rows, so the sizes stand beside both the search box and the family list.
    lists->addWidget(fontVariantsTableView_, 1, 1, 2, 1);
    lists->setColumnStretch(0, 1);

    auto* switches = new QGridLayout;
    switches->setHorizontalSpacing(8);
    const std::pair<ToggleSwitch*, QString> labelled[] = {
        {switchBold_, tr("Bold")},
        {switchItalics_, tr("Italic")},
        {switchUnderlined_, tr("Underline")},
        {switchStrikeThrough_, tr("Strike-through")},
    };
    int place = 0;
    for (const auto& [toggle, text] : labelled) {
        auto* label = new QLabel(text, this);
        label->setBuddy(toggle);
        toggle->setAccessibleName(text);
        // Two pairs to a row, each a switch followed by its label: place 3 gives row 1, with the
        // switch in column 2 and the label in column 3. The label columns 1 and 3 take the spare
        // width.
        switches->addWidget(toggle, place / 2, (place % 2) * 2);
        switches->addWidget(label, place / 2, (place % 2) * 2 + 1);
        ++place;
    }
    switches->setColumnStretch(1, 1);
    switches->setColumnStretch(3, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addLayout(switches, 1);
    bottom->addWidget(bDismiss_, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    setMinimumSize(340, 380);

    connect(searchBar_, &QLineEdit::textChanged, this, &GoogleFontsViewController::filterFonts);
    // Choices come from clicks and, through itemActivated below, from the keyboard. Changes of the
    // current row are not connected, so moving through a list with the arrow keys reports nothing.
    connect(fontFamilyTableView_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { familySelected(fontFamilyTableView_->row(item)); });
    connect(fontVariantsTableView_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { sizeSelected(fontVariantsTableView_->row(item)); });
    connect(fontFamilyTableView_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { familySelected(fontFamilyTableView_->row(item)); });
    connect(fontVariantsTableView_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { sizeSelected(fontVariantsTableView_->row(item)); });
    connect(bDismiss_, &QPushButton::clicked, this, &GoogleFontsViewController::actionDismiss);
}

// Reads isBold and its siblings, signatureEntry and the selected values, so the caller must set
// them before the view loads; later changes to the four flags do not reach the switches.
void GoogleFontsViewController::viewDidLoad()
{
    switchBold_->showOn(isBold);
    switchItalics_->showOn(isItalic);
    switchStrikeThrough_->showOn(isStrikeThrough);
    switchUnderlined_->showOn(isUnderlined);
    // Gives 118 sizes in order, so the row of a size is the size minus smallestSize; reloadSizes()
    // relies on this.
    for (int size = smallestSize; size <= largestSize; ++size)
        fontSizes.push_back(size);
    if (signatureEntry) {
        // The entry's values win over those the caller put in the selected fields, except that an
        // entry without a family leaves selectedFamily as it was.
        if (signatureEntry->fontFamily)
            selectedFamily = QString::fromStdString(*signatureEntry->fontFamily);
        selectedSize = signatureEntry->fontSize;
    }
    googleFontList = fontCatalogue();
    // Without a catalogue both lists stay empty, the sizes included, but the switches still
    // report.
    if (!googleFontList)
        return;
    // The family rows must exist before showCurrentFamily() searches them.
    filterFonts(QString());
    reloadSizes();
    showCurrentFamily();
}

// Once, on opening: the marked family is in view (a search never scrolls).
void GoogleFontsViewController::showCurrentFamily()
{
    const QList<QListWidgetItem*> current = fontFamilyTableView_->findItems(selectedFamily, Qt::MatchExactly);
    if (!selectedFamily.isEmpty() && !current.isEmpty())
        fontFamilyTableView_->scrollToItem(current.first(), QAbstractItemView::PositionAtCenter);
}

void GoogleFontsViewController::filterFonts(const QString& text)
{
    if (!googleFontList)
        return;
    // Filters the full catalogue and not the previous result, so shortening the search text brings
    // families back.
    filteredFonts = FontCatalogue::filterFonts(*googleFontList, text.toStdString());
    reloadFamilies();
}

void GoogleFontsViewController::reloadFamilies()
{
    fontFamilyTableView_->clear();
    for (const FontItem& item : filteredFonts) {
        // The item joins the list on construction. An entry without a family still gets a blank
        // row, because skipping it would shift the later rows against filteredFonts.
        auto* row = new QListWidgetItem(fontFamilyTableView_);
        if (!item.family)
            continue;
        const QString family = QString::fromStdString(*item.family);
        row->setText(family);
        // Each name is drawn in its own family as a preview; Qt substitutes another font where
        // that family is not available.
        QFont font(family);
        font.setPixelSize(15);
        row->setFont(font);
    }
    fontFamilyTableView_->clearSelection();
    fontFamilyTableView_->setCurrentRow(-1);
    markCurrentFamily();
}

// The family the entry has wears a check mark; it is not selected, which
// would count as a choice.
void GoogleFontsViewController::markCurrentFamily()
{
    const QIcon mark = ImageAssets::tintedIcon(QStringLiteral("checkmark.square.fill"), Palette::accentBlue());
    // Unmarked rows get a transparent icon of the same size, so that all names start at the same
    // place. The list has no valid icon size unless one is set, hence the fallback of 16 x 16.
    QPixmap blank(fontFamilyTableView_->iconSize().isValid() ? fontFamilyTableView_->iconSize() : QSize(16, 16));
    blank.fill(Qt::transparent);
    // Goes over all rows, not just the chosen one, so that the mark also leaves the family chosen
    // before.
    for (int row = 0; row < fontFamilyTableView_->count(); ++row) {
        QListWidgetItem* item = fontFamilyTableView_->item(row);
        // Blank rows have empty text and would all match while no family is selected, hence the
        // test for an empty name.
        const bool current = !selectedFamily.isEmpty() && item->text() == selectedFamily;
        item->setIcon(current ? mark : QIcon(blank));
        item->setData(Qt::AccessibleDescriptionRole, current ? tr("Current font") : QString());
    }
}

// The entry's size is shown selected, without counting as a choice.
void GoogleFontsViewController::reloadSizes()
{
    const QSignalBlocker blocker(fontVariantsTableView_);
    fontVariantsTableView_->clear();
    for (int size : fontSizes)
        fontVariantsTableView_->addItem(QString::number(size));
    // Size 12 is row 6 and size 123 is row 117, the last. The default size 0 gives -6, so nothing
    // is selected.
    const int shown = static_cast<int>(selectedSize) - smallestSize;
    if (shown >= 0 && shown < fontVariantsTableView_->count()) {
        fontVariantsTableView_->setCurrentRow(shown);
        fontVariantsTableView_->scrollToItem(fontVariantsTableView_->item(shown), QAbstractItemView::PositionAtCenter);
    }
}

void GoogleFontsViewController::familySelected(int row)
{
    if (row < 0 || row >= static_cast<int>(filteredFonts.size()))
        return;
    // A row without a family keeps the earlier choice, which is then marked and reported again.
    if (filteredFonts[row].family)
        selectedFamily = QString::fromStdString(*filteredFonts[row].family);
    markCurrentFamily();
    report();
}

void GoogleFontsViewController::sizeSelected(int row)
{
    // Without a delegate the click is dropped and selectedSize stays as it was.
    if (!delegate || row < 0 || row >= static_cast<int>(fontSizes.size()))
        return;
    selectedSize = fontSizes[row];
    report();
}

void GoogleFontsViewController::actionSwitchValueChanged()
{
    report();
}

void GoogleFontsViewController::actionDismiss()
{
    // Nothing is reported here, since viewDidDisappear() sends the final values however the picker
    // closes.
    dismiss(false);
}

// However the picker is closed (Done, Escape, the close button), the
// editor hears its final values once it is gone.
void GoogleFontsViewController::viewDidDisappear()
{
    report();
}

// Sends the complete state each time, and nothing unless both a delegate and an entry are set.
// selectedVariant goes out as the caller set it. Strike-through comes before underline in the
// call, unlike the order on screen; all four are bools, so a swap would still compile.
void GoogleFontsViewController::report()
{
    if (delegate && signatureEntry)
        delegate->fontChosen(*signatureEntry, selectedFamily, selectedVariant, selectedSize, switchBold_->isOn(),
                             switchItalics_->isOn(), switchStrikeThrough_->isOn(), switchUnderlined_->isOn());
}

}  // namespace inkvane
