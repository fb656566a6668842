/*
 * Paints a log row over the style's usual item panel, as three runs placed side by side, each with
 * its own font and colour. All runs are measured first. When the row is too wide, only the text
 * run is shortened, in the middle, so the stamp and prefix stay whole. sizeHint gives every row
 * the same height, the taller of the regular and bold fonts, and the view's width.
 */
#include "LogEntryDelegate.h"

#include "LogEntryModel.h"
#include "common/LogSink.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

namespace {

// Pixels left free at the left and right ends of each row.
constexpr int Margin = 4;

// One piece of a row, with its width measured before it is drawn.
struct Run
{
    QString text;
    QColor colour;
    QFont font;
    int width = 0;
};

} // namespace

void LogEntryDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The panel gets the item's style options but no text, so the style paints only the background
    // and selection, and the runs are drawn over it.
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    panel.text.clear();
    const QStyle *style = panel.widget ? panel.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, panel.widget);

    // Only the text run takes bold and underline; the stamp and prefix keep the view's font.
    QFont textFont = option.font;
    textFont.setBold(index.data(LogEntryModel::BoldRole).toBool());
    textFont.setUnderline(index.data(LogEntryModel::UnderlineRole).toBool());
    const LogColour stamp = LogColours::Stamp;
    Run runs[] = {
        { index.data(LogEntryModel::StampRole).toString(),
            QColor(stamp.red, stamp.green, stamp.blue), option.font },
        { index.data(LogEntryModel::PrefixRole).toString(),
            index.data(LogEntryModel::PrefixColourRole).value<QColor>(), option.font },
        { index.data(LogEntryModel::TextRole).toString(),
            index.data(LogEntryModel::TextColourRole).value<QColor>(), textFont },
    };
    const QRect area = option.rect.adjusted(Margin, 0, -Margin, 0);
    int total = 0;
    for (Run &run : runs) {
        run.width = QFontMetrics(run.font).horizontalAdvance(run.text);
        total += run.width;
    }
    Run &text = runs[2];
    if (total > area.width()) {
        // room is the width left for the text after the stamp and prefix. Example: a 400 px area
        // with an 80 px stamp, a 60 px prefix and 500 px of text gives a total of 640, so room is
        // 260 and the text is elided to fit in 260. When the stamp and prefix alone are wider than
        // the area, room is 0.
        const int room = std::max(0, area.width() - (total - text.width));
        text.text = QFontMetrics(text.font).elidedText(text.text, Qt::ElideMiddle, room);
        text.width = QFontMetrics(text.font).horizontalAdvance(text.text);
        total = runs[0].width + runs[1].width + text.width;
    }

    // A selected row keeps the desktop's selection colours, so it stays legible.
    const bool selected = option.state & QStyle::State_Selected;
    const QColor selectedText = option.palette.color(QPalette::HighlightedText);
    int x = area.left();
    // A centred row starts half the free width in; when the line still overflows, the max keeps it
    // at the left edge.
    if (index.data(LogEntryModel::CentredRole).toBool())
        x += std::max(0, (area.width() - total) / 2);

    painter->save();
    // Clipped to the row, so runs that still overflow cannot paint into the next row or outside
    // the view.
    painter->setClipRect(option.rect);
    for (const Run &run : runs) {
        if (run.text.isEmpty())
            continue;
        painter->setFont(run.font);
        painter->setPen(selected ? selectedText : run.colour);
        painter->drawText(QRect(x, area.top(), run.width + 1, area.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, run.text);
        x += run.width;
    }
    painter->restore();
}

QSize LogEntryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Every row has the same height and the view's width, so the view lays
    // out any number of rows at once; a long line is cut, never wrapped.
    QFont bold = option.font;
    bold.setBold(true);
    // Bold and regular rows get one common height; two pixels are added on top of the font height.
    const int height = std::max(QFontMetrics(option.font).height(), QFontMetrics(bold).height());
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // Falls back to the option's own width when the widget is not an item view.
    return { view ? view->viewport()->width() : option.rect.width(), height + 2 };
}
