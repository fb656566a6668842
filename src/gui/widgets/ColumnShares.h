#pragma once

#include <QList>

class QHeaderView;

// Column widths of a list: some columns keep a fixed width, the others
// share what is left by quarters.
struct ColumnShare
{
    int column;
    int pixels; // a fixed width, or 0 to take quarters of the rest
    int quarters;
};

void SpreadColumns(QHeaderView &header, int width, const QList<ColumnShare> &shares);
