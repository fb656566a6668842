/*
 * Paints rows flagged with ChoiceRole as radio buttons and leaves every other row to
 * QStyledItemDelegate. It works out where the style would put the check box, draws the row without
 * one, shifts the text to start after that place, and draws a radio button there that takes its on
 * or off state from the item's check state.
 */
#include "widgets/ChoiceDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void ChoiceDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.data(ChoiceRole).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The indicator rectangle must be taken while the option still has HasCheckIndicator set; once
    // that flag is cleared, the style leaves no room for a box.
    const QRect indicator
        = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);

    // The row's background whole, its text where the check box's ends,
    // then a radio button in the box's place.
    const bool chosen = item.checkState == Qt::Checked;
    item.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);
    item.rect.setLeft(indicator.right() + 1);
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    QStyleOptionButton radio;
    radio.rect = indicator;
    // Only the enabled and focus states carry over to the radio, so selection and hover do not
    // change how it looks.
    radio.state = option.state & (QStyle::State_Enabled | QStyle::State_HasFocus);
    radio.state |= chosen ? QStyle::State_On : QStyle::State_Off;
    radio.palette = option.palette;
    style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, painter, widget);
}
