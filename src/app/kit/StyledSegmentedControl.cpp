/*
 * Keeps a row of checkable buttons in an exclusive group where a segment's id is its place in the
 * layout. Every insertion renumbers the ids, and lookups, selection and the change signal rely on
 * that match.
 */
#include "app/kit/StyledSegmentedControl.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace inkvane {

StyledSegmentedControl::StyledSegmentedControl(QWidget* parent)
    : QWidget(parent)
    , group_(new QButtonGroup(this))
    , layout_(new QHBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
    group_->setExclusive(true);
    setStyleSheet(QStringLiteral(
        "QToolButton { background: transparent; border: none; color: lightgray; font-size: 14px; padding: 4px 10px; }"
        "QToolButton:checked { color: black; font-weight: 600; }"));
    // idClicked follows clicks, not setChecked(), so setSelectedSegmentIndex() changes the
    // selection silently. A click on the segment already selected is sent too.
    connect(group_, &QButtonGroup::idClicked, this, &StyledSegmentedControl::valueChanged);
}

void StyledSegmentedControl::insertSegment(const QString& title, int index)
{
    auto* segment = new QToolButton(this);
    segment->setText(title);
    segment->setCheckable(true);
    segment->setCursor(Qt::PointingHandCursor);
    segment->setObjectName(QStringLiteral("segment_") + title);
    layout_->insertWidget(index, segment);
    group_->addButton(segment);
    // Inserting at 0 moves the old 0 to 1; the checked button stays checked, so the selected index
    // moves with it.
    renumberSegments();
}

void StyledSegmentedControl::renumberSegments()
{
    for (int i = 0; i < layout_->count(); ++i) {
        if (auto* segment = qobject_cast<QAbstractButton*>(layout_->itemAt(i)->widget()))
            group_->setId(segment, i);
    }
}

int StyledSegmentedControl::numberOfSegments() const
{
    return layout_->count();
}

QString StyledSegmentedControl::titleForSegment(int index) const
{
    // An unknown index finds no button and gives an empty title.
    const QAbstractButton* segment = group_->button(index);
    return segment ? segment->text() : QString();
}

int StyledSegmentedControl::selectedSegmentIndex() const
{
    return group_->checkedId();
}

void StyledSegmentedControl::setSelectedSegmentIndex(int index)
{
    if (QAbstractButton* segment = group_->button(index))
        segment->setChecked(true);
}

}  // namespace inkvane
