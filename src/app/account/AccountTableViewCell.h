#pragma once

#include <QIcon>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace inkvane {

class StyledView;

// A row of the account menu: an icon and a title on a rounded panel.
class AccountTableViewCell : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* reuseIdentifier = "AccountTableViewCell";

    explicit AccountTableViewCell(QWidget* parent = nullptr);

    QPointer<QLabel> ivIcon;
    QPointer<QLabel> lTitle;
    QPointer<StyledView> vContent;

    // The icon is drawn in the menu's icon colour.
    void configure(const QString& title, const QString& iconName);
    QString iconName() const { return iconName_; }

private:
    QString iconName_;
};

}  // namespace inkvane
