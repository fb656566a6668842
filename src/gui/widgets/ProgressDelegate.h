#pragma once

#include <QStyledItemDelegate>

// Draws a cell as the desktop style's progress bar, filled from the cell's
// display value, a whole percentage 0-100.
class ProgressDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressDelegate)

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

    // The text a bar shows and a screen reader reads: "42 %".
    static QString PercentText(int percent);
    // A model's value as a percentage; anything outside 0-100 is held at the
    // nearer end.
    static int PercentOf(const QVariant &value);
};
