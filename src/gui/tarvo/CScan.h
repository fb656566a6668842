#pragma once

#include "scan/ScanListModel.h"
#include "widgets/CellsProxy.h"

#include <QWidget>

class CheckListView;
class ConfirmedCommands;
class ScanList;

// The scan pane: one row per scan with its folder, status and progress.
// Ticking a row's "Clear" box removes that scan, the header's box all of
// them; the user is asked first where the confirmation level says so.
class CScan final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CScan)

public:
    CScan(ScanList &scans, ConfirmedCommands &commands, QWidget *parent = nullptr);
    ~CScan() override;

private:
    void rescanSelected();
    void removeSelected();
    void removeAll();

    ScanList &m_scans;
    ConfirmedCommands &m_commands;
    ScanListModel m_model;
    CellsProxy m_cells;
    CheckListView *m_view;
};
