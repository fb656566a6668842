/*
 * Paints each cell as the style's item background followed by a progress bar inset two pixels on
 * each side. The bar's fill and its centred label both come from the clamped display value. The
 * two static helpers give the label and the clamping.
 */
#include "widgets/ProgressDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>

using namespace Qt::StringLiterals;

QString ProgressDelegate::PercentText(int percent)
{
    return u"%1 %"_s.arg(percent);
}

int ProgressDelegate::PercentOf(const QVariant &value)
{
    // toInt gives 0 for a value that does not convert, so such a cell shows an empty bar; 150
    // becomes 100 and -5 becomes 0.
    return std::clamp(value.toInt(), 0, 100);
}

void ProgressDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    cell.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The cell's own background and selection first, so a selected row
    // stays marked across the bar's margins.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);

    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(2, 2, -2, -2);
    bar.palette = option.palette;
    bar.fontMetrics = option.fontMetrics;
    bar.direction = option.direction;
    // Only the enabled bit is carried over from the cell, so a disabled view greys the bar while
    // selection and focus never reach the bar itself.
    bar.state = (option.state & QStyle::State_Enabled) | QStyle::State_Horizontal;
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = PercentOf(index.data(Qt::DisplayRole));
    bar.text = PercentText(bar.progress);
    bar.textVisible = true;
    bar.textAlignment = Qt::AlignCenter;
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
}
