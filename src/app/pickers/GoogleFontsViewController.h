#pragma once

#include "app/kit/ViewController.h"
#include "model/FontItem.h"
#include "model/GoogleFontList.h"
#include "model/SignatureEntry.h"

#include <optional>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace inkvane {

class GoogleFontsViewControllerDelegate;
class ToggleSwitch;

// The font picker of one entry: a searchable list of the catalogue's
// families, the sizes 6 to 123, and switches for bold, italic, underline
// and strike-through. Every choice is reported at once, so the preview
// follows while the picker is open, and once more when it closes.
class GoogleFontsViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr int smallestSize = 6;
    static constexpr int largestSize = 123;

    explicit GoogleFontsViewController(QWidget* parent = nullptr);

    GoogleFontsViewControllerDelegate* delegate = nullptr;
    std::optional<SignatureEntry> signatureEntry;
    QString selectedFamily;
    QString selectedVariant;
    bool isBold = false;
    bool isItalic = false;
    bool isStrikeThrough = false;
    bool isUnderlined = false;
    std::int64_t selectedSize = 0;

    std::optional<GoogleFontList> googleFontList;
    std::vector<FontItem> filteredFonts;
    std::vector<int> fontSizes;

public slots:
    void filterFonts(const QString& text);
    void actionSwitchValueChanged();
    void actionDismiss();

protected:
    void viewDidLoad() override;
    void viewDidDisappear() override;

private:
    void buildView();
    ToggleSwitch* addSwitch(const QString& objectName);
    void reloadFamilies();
    void markCurrentFamily();
    void showCurrentFamily();
    void reloadSizes();
    void familySelected(int row);
    void sizeSelected(int row);
    void report();

    QLineEdit* searchBar_ = nullptr;
    QListWidget* fontFamilyTableView_ = nullptr;
    QListWidget* fontVariantsTableView_ = nullptr;
    QPushButton* bDismiss_ = nullptr;
    ToggleSwitch* switchBold_ = nullptr;
    ToggleSwitch* switchItalics_ = nullptr;
    ToggleSwitch* switchUnderlined_ = nullptr;
    ToggleSwitch* switchStrikeThrough_ = nullptr;
};

}  // namespace inkvane
