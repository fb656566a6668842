#pragma once

#include <QStyledItemDelegate>

// Draws the rows that hold ChoiceRole as radio buttons instead of check
// boxes; their check state is the button's.
class ChoiceDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChoiceDelegate)

public:
    static constexpr int ChoiceRole = Qt::UserRole + 100;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
};
