/*
 * Lists installations in one rich-text label, where each Remove link carries its entry's index; a
 * click looks that index up in the stored list and emits the entry.
 */
#include "app/editor/InstalledLocationsView.h"

#include "mailclients/SignatureInstallations.h"

namespace inkvane {

InstalledLocationsView::InstalledLocationsView(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("lInstalledIn"));
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setContentsMargins(12, 6, 12, 6);
    connect(this, &QLabel::linkActivated, this, [this](const QString& link) {
        const auto index = static_cast<std::size_t>(link.toULongLong());
        // The bounds check ignores an index that the current list does not have.
        if (index < installations_.size())
            emit removeRequested(installations_[index]);
    });
    hide();
}

void InstalledLocationsView::setInstallations(std::vector<SignatureInstallation> installations)
{
    installations_ = std::move(installations);
    QStringList places;
    for (std::size_t index = 0; index < installations_.size(); ++index) {
        // Escaped because the label shows rich text: a < or & in a description would otherwise be
        // read as markup.
        places << QStringLiteral("%1 <a href=\"%2\">Remove</a>")
                      .arg(QString::fromStdString(SignatureInstallations::describe(installations_[index])).toHtmlEscaped())
                      .arg(index);
    }
    setText(QStringLiteral("Installed in ") + places.join(QStringLiteral(" · ")));
    setVisible(!installations_.empty());
}

}  // namespace inkvane
