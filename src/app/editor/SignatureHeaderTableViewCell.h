#pragma once

#include "model/Signature.h"

#include <QHash>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QGridLayout;

namespace inkvane {

class ColorSwatchButton;
class FormTextField;
class SignatureHeaderTableViewCellDelegate;
class ToggleSwitch;
class ViewController;

// The first row of the editor's form: the signature-wide settings (logo,
// spacing, background, logo divider, content divider). It edits its own
// copy of the record and hands the whole copy back after each change.
class SignatureHeaderTableViewCell : public QWidget {
    Q_OBJECT
public:
    explicit SignatureHeaderTableViewCell(QWidget* parent = nullptr);

    // The editor; the screen whose window the row is in.
    ViewController* parentScreen = nullptr;
    SignatureHeaderTableViewCellDelegate* delegate = nullptr;

    // Takes a fresh copy of the record and shows it.
    void configure(const Signature& signature);

    // The text of the "Logo Info" alert, ending with the support address.
    static QString logoInfoMessage(const QString& supportEmail);

public slots:
    void actionAddLogo();
    void actionLogoUrlInfoTapped();
    void actionShowLogoDivider();
    void actionShowContentDivider();
    void changeColor(QObject* sender);
    void textFieldDidEndEditing(FormTextField* field);
    // Shows what is typed so far in the preview, storing nothing.
    void typingPaused(FormTextField* field);

private:
    using Store = std::function<void(Signature&, const QString&)>;
    struct FieldRule {
        QString emptyText;
        Store store;
    };

    void buildLogoSection(QGridLayout* grid);
    void buildSpacingSection(QGridLayout* grid);
    void buildDividerSections(QGridLayout* grid);
    FormTextField* addField(const QString& objectName, const QString& emptyText, Store store);
    ColorSwatchButton* addColorButton(const QString& objectName, const QString& title);
    void showFields(const Signature& signature);
    void loadLogo(const QString& text);
    void showLogo(const std::optional<QImage>& image);
    void handBack();
    // Writes the field's value (or its fallback) into `signature`; false
    // for a field that is not one of the record's.
    bool storeField(FormTextField* field, Signature& signature) const;

    std::optional<Signature> signature_;
    QHash<FormTextField*, FieldRule> rules_;
    FormTextField* tfLogo_ = nullptr;
    FormTextField* tfLogoLink_ = nullptr;
    FormTextField* tfLogoSize_ = nullptr;
    FormTextField* tfSpacingFromLogoToContent_ = nullptr;
    FormTextField* tfContentSpacing_ = nullptr;
    FormTextField* tfLogoDividerWidth_ = nullptr;
    FormTextField* tfContentDividerWidth_ = nullptr;
    FormTextField* tfContentDividerHeight_ = nullptr;
    ToggleSwitch* switchShowLogoDivider_ = nullptr;
    ToggleSwitch* switchContentDividerEnabled_ = nullptr;
    ColorSwatchButton* bBackgroundColor_ = nullptr;
    ColorSwatchButton* bLogoDividerColor_ = nullptr;
    ColorSwatchButton* bContentDividerColor_ = nullptr;
    QLabel* ivLogo_ = nullptr;
    QUrl requestedLogo_;
    // The last fetch of `requestedLogo_` brought no image.
    bool logoFailed_ = false;
};

}  // namespace inkvane
