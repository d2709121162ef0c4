#pragma once

#include "app/editor/NumberRange.h"
#include "app/pickers/IconHelperViewControllerDelegate.h"
#include "model/SignatureEntry.h"

#include <QWidget>

#include <optional>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace inkvane {

class ColorSwatchButton;
class FormTextField;
class SignatureEntryTableViewCellDelegate;
class ToggleSwitch;
class ViewController;

// One entry row of the editor's form: text, link, grid place, paddings,
// icon, band, colours, font and the divider under its row. It edits its
// own copy of the entry and hands the whole copy back after each change.
class SignatureEntryTableViewCell : public QWidget, public IconHelperViewControllerDelegate {
    Q_OBJECT
public:
    // Where the entry sits relative to the logo.
    enum class Band { AboveLogo, NextToLogo, BelowLogo };

    explicit SignatureEntryTableViewCell(QWidget* parent = nullptr);

    // The editor, on which the icon library is presented.
    ViewController* parentScreen = nullptr;
    std::optional<SignatureEntry> signatureEntry;
    SignatureEntryTableViewCellDelegate* delegate = nullptr;

    void configure(const SignatureEntry& entry);
    // In editing mode the row offers its delete button.
    void setEditing(bool editing);

    void didChooseImage(const std::optional<ImageDownload>& image) override;

    static QString bandTitle(Band band);

signals:
    void deleteRequested();

public slots:
    void actionChangeTextColor();
    void switchRowDividerEnabled();
    void actionChangeRowDividerColor();
    void actionAddImageTapped();
    void actionChangeFont();
    void actionButtonChangeIcon();
    void textFieldDidEndEditing();
    // Shows what is typed so far in the preview, storing nothing.
    void typingPaused();
    void chooseBand(Band band);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QHBoxLayout* buildTextLine();
    QHBoxLayout* buildPlaceLine();
    QHBoxLayout* buildIconLine();
    QHBoxLayout* buildSpacingLine();
    FormTextField* addField(const QString& objectName);
    FormTextField* addNumberField(const QString& objectName, const NumberRange& range);
    void buildPositionMenu();
    void showNumbers(const SignatureEntry& entry);
    void showPosition(const SignatureEntry& entry);
    void showStyle(const SignatureEntry& entry);
    void showIcon(const QString& iconUrl);
    void setIconImage(const std::optional<QImage>& image);
    void readFields(SignatureEntry& entry) const;
    void report();

    QLabel* ivIcon_ = nullptr;
    FormTextField* tfUrl_ = nullptr;
    FormTextField* tfText_ = nullptr;
    FormTextField* tfRow_ = nullptr;
    FormTextField* tfColumn_ = nullptr;
    QPushButton* bChangeImage_ = nullptr;
    ColorSwatchButton* bChangeTextColor_ = nullptr;
    QPushButton* bChangeFont_ = nullptr;
    FormTextField* tfCustomIconURL_ = nullptr;
    FormTextField* tfCustomIconSize_ = nullptr;
    QPushButton* bAddImageTapped_ = nullptr;
    QLabel* lPadding_ = nullptr;
    QPushButton* bItemPosition_ = nullptr;
    QMenu* positionMenu_ = nullptr;
    QAction* aboveLogo_ = nullptr;
    QAction* nextToLogo_ = nullptr;
    QAction* belowLogo_ = nullptr;
    FormTextField* tfPadding_ = nullptr;
    FormTextField* tfVPadding_ = nullptr;
    ToggleSwitch* switchRowDividerEnabled_ = nullptr;
    ColorSwatchButton* bRowDividerColor_ = nullptr;
    FormTextField* tfRowDividerHeight_ = nullptr;
    FormTextField* tfRowDividerWidth_ = nullptr;
    QPushButton* bDelete_ = nullptr;
    // The icon address now shown (or being fetched), so a reload with the
    // same address fetches nothing.
    std::optional<QString> shownIconUrl_;
};

}  // namespace inkvane
