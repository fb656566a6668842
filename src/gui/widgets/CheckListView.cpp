/*
 * A row-selecting table that uses a CheckHeaderView as its header and passes on box ticks as
 * signals. Both row ticks and header ticks are posted to the event loop, so a listener runs only
 * after the click and the model update have finished and may delete the row. Column widths come
 * from SpreadColumns on each viewport resize; when untilUserSizes is set, this stops once the user
 * resizes a section.
 */
#include "widgets/CheckListView.h"

#include "widgets/CellsProxy.h"
#include "widgets/CheckHeaderView.h"

#include <QEvent>
#include <QHeaderView>

#include <algorithm>

CheckListView::CheckListView(CellsProxy &cells, int idRole, QList<int> headerBoxes, QWidget *parent)
    : QTableView(parent)
    , m_header(new CheckHeaderView(std::move(headerBoxes), this))
    , m_idRole(idRole)
{
    setHorizontalHeader(m_header);
    setModel(&cells);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    verticalHeader()->hide();
    setWordWrap(false);
    // Tab leaves the list for its header's boxes and on, as in a dialog;
    // the arrow keys move between cells.
    setTabKeyNavigation(false);

    connect(&cells, &CellsProxy::boxClicked, this, [this](const QModelIndex &index, bool ticked) {
        // Unticking a row's box is never reported.
        if (!ticked)
            return;
        // The id is read at once because by the time the queued call runs, the index may point at
        // another row or at none.
        const quint64 id = index.data(m_idRole).toULongLong();
        const int column = index.column();
        // A queued call runs from the event loop after setData and the mouse handling have
        // returned.
        QMetaObject::invokeMethod(
            this, [this, id, column] { Q_EMIT boxTicked(id, column); }, Qt::QueuedConnection);
    });
    connect(m_header, &CheckHeaderView::toggled, this, [this](int column, bool ticked) {
        // As with rows, only ticks are passed on, and they are passed on after the click.
        if (ticked)
            QMetaObject::invokeMethod(
                this, [this, column] { Q_EMIT headerTicked(column); }, Qt::QueuedConnection);
    });
}

QList<quint64> CheckListView::selectedIds() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    // selectedRows comes in the order the rows were selected; sorting by row gives the ids from
    // top to bottom.
    std::sort(rows.begin(), rows.end(),
        [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QList<quint64> ids;
    for (const QModelIndex &row : std::as_const(rows))
        ids.append(row.data(m_idRole).toULongLong());
    return ids;
}

void CheckListView::setColumnShares(QList<ColumnShare> shares, bool untilUserSizes)
{
    m_shares = std::move(shares);
    m_untilUserSizes = untilUserSizes;
    // The first widths come while the window is still small or hidden; the
    // columns follow the list until the user sizes one.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        if (!m_spreading)
            m_userSized = true;
    });
}

bool CheckListView::viewportEvent(QEvent *event)
{
    // A width of zero is skipped. Once the user has sized a column, shares stop only if
    // untilUserSizes was given.
    if (event->type() == QEvent::Resize && viewport()->width() > 0
        && !(m_untilUserSizes && m_userSized)) {
        m_spreading = true;
        SpreadColumns(*m_header, viewport()->width(), m_shares);
        m_spreading = false;
    }
    return QTableView::viewportEvent(event);
}
