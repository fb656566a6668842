/*
 * Passes the source model's cells through unchanged except for the roles and columns configured by
 * the setters. data tries its rules in a fixed order and returns from the first one that matches,
 * so a column that is both the progress column and a check column is read out as a percentage.
 * setData steps in only for check-state changes in check columns.
 */
#include "widgets/CellsProxy.h"

#include "common/PrintableText.h"
#include "widgets/ProgressDelegate.h"

CellsProxy::CellsProxy(QAbstractItemModel &source, QObject *parent)
    : QIdentityProxyModel(parent)
{
    setSourceModel(&source);
}

void CellsProxy::setColours(int column, QColor text, QColor background)
{
    // A later call for the same column replaces the pair: first the foreground colour, then the
    // background.
    m_colours[column] = { text, background };
}

QVariant CellsProxy::data(const QModelIndex &index, int role) const
{
    const int column = index.column();
    if (index.isValid() && m_untrusted.contains(column)
        && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
        const QVariant value = QIdentityProxyModel::data(index, role);
        // An invalid value passes through as it is, so a cell with no data stays empty rather than
        // becoming an empty string.
        return value.isValid() ? QVariant(PrintableText(value.toString())) : value;
    }
    // Screen readers hear the percentage worked out from the display value instead of the raw
    // number.
    if (index.isValid() && column == m_progressColumn && role == Qt::AccessibleTextRole)
        return ProgressDelegate::PercentText(
            ProgressDelegate::PercentOf(QIdentityProxyModel::data(index, Qt::DisplayRole)));
    if (index.isValid() && m_checkColumns.contains(column) && role == Qt::AccessibleTextRole)
        return headerData(column, Qt::Horizontal, Qt::DisplayRole);
    if (const auto decorate = m_decorations.find(column); index.isValid()
        && decorate != m_decorations.end()
        && (role == Qt::DecorationRole || role == Qt::AccessibleDescriptionRole)) {
        // The callback gets the source index, so it can read the source's own roles; it runs on
        // every request, and each request uses only one of its two fields.
        const Decoration decoration = decorate->second(mapToSource(index));
        return role == Qt::DecorationRole ? QVariant(decoration.icon)
                                          : QVariant(decoration.description);
    }
    if (const auto colours = m_colours.find(column); index.isValid() && colours != m_colours.end()
        && (role == Qt::ForegroundRole || role == Qt::BackgroundRole))
        return role == Qt::ForegroundRole ? colours->second.first : colours->second.second;
    return QIdentityProxyModel::data(index, role);
}

bool CellsProxy::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !m_checkColumns.contains(index.column()))
        return QIdentityProxyModel::setData(index, value, role);
    // The tick is read from the requested value before the source decides, so boxClicked reports
    // the click and not what the source kept.
    const bool ticked = value.toInt() == Qt::Checked;
    const bool kept = QIdentityProxyModel::setData(index, value, role);
    Q_EMIT boxClicked(index, ticked);
    return kept;
}
