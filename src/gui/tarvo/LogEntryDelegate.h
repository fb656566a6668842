#pragma once

#include <QStyledItemDelegate>

// Draws one log entry on one line as its three runs: the grey stamp, the
// prefix in its colour, and the text in its colour, bold and underlined as
// asked. Text is drawn as plain text; a line wider than the view is cut in
// the middle of the text run, and the whole line is the row's tool tip.
class LogEntryDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LogEntryDelegate)

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
