#pragma once

#include "widgets/ColumnShares.h"

#include <QList>
#include <QTableView>

class CellsProxy;
class CheckHeaderView;

// A list of rows with check boxes, as Tarvo's and Velmo's panes show them:
// whole rows selected, a check box in one header section, the columns
// spread over the width. A tick reaches its listener once the click is
// over, by the row's id, so acting on it may remove the very row.
class CheckListView final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckListView)

public:
    // idRole: the role that holds a row's id; headerBoxes: the sections
    // with a check box in the header.
    CheckListView(CellsProxy &cells, int idRole, QList<int> headerBoxes, QWidget *parent = nullptr);

    CheckHeaderView &checkHeader() const { return *m_header; }
    // The selected rows' ids, top to bottom.
    QList<quint64> selectedIds() const;
    // Widths applied on every resize, or only until the user sizes a column
    // by hand (after that they are the user's).
    void setColumnShares(QList<ColumnShare> shares, bool untilUserSizes);

Q_SIGNALS:
    // A row's box was ticked; the box shows the tick if the model keeps it.
    void boxTicked(quint64 id, int column);
    void headerTicked(int column);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    CheckHeaderView *m_header;
    int m_idRole;
    QList<ColumnShare> m_shares;
    bool m_untilUserSizes = false;
    bool m_userSized = false;
    bool m_spreading = false;
};
