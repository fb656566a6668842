#pragma once

// The rows of an option tree as a person reads them: "label [x]" for a
// ticked box, "(o)" for a chosen radio button, the text of a text or number
// row after its label and a "|"; two blanks per level.

#include "widgets/OptionTree.h"

#include <QStringList>
#include <QTreeWidgetItem>

#include <functional>

inline QStringList optionRows(const OptionTree &tree)
{
    QStringList lines;
    const std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *row, int depth) {
        QString line = QString(depth * 2, u' ') + row->text(0);
        switch (tree.kind(row)) {
        case OptionTree::Kind::Check:
            line += row->checkState(0) == Qt::Checked ? QStringLiteral(" [x]")
                                                      : QStringLiteral(" [ ]");
            break;
        case OptionTree::Kind::Choice:
            line += row->checkState(0) == Qt::Checked ? QStringLiteral(" (o)")
                                                      : QStringLiteral(" ( )");
            break;
        case OptionTree::Kind::Text:
        case OptionTree::Kind::Number:
            line += u'|' + tree.text(tree.key(row));
            break;
        default:
            break;
        }
        lines << line;
        for (int index = 0; index < row->childCount(); ++index)
            walk(row->child(index), depth + 1);
    };
    for (int index = 0; index < tree.topLevelItemCount(); ++index)
        walk(tree.topLevelItem(index), 0);
    return lines;
}
