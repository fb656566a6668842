/*
 * Sets each listed section to its fixed pixels, or to quarters of what the fixed sections leave:
 * with width 800 and one fixed at 200, three quarters gives 450.
 */
#include "widgets/ColumnShares.h"

#include <QHeaderView>

#include <algorithm>

void SpreadColumns(QHeaderView &header, int width, const QList<ColumnShare> &shares)
{
    int rest = width;
    for (const ColumnShare &share : shares)
        rest -= share.pixels;
    rest = std::max(rest, 0);
    for (const ColumnShare &share : shares)
        header.resizeSection(
            share.column, share.pixels > 0 ? share.pixels : rest * share.quarters / 4);
}
