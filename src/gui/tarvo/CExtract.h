#pragma once

#include "extract/ExtractionQueueModel.h"
#include "widgets/CellsProxy.h"

#include <QWidget>

class CheckListView;
class ConfirmedCommands;
class ExtractionQueue;

// The extraction list: one row per job in queue order with its archive,
// the file it works on and its progress. Ticking a row's "Abort" box aborts
// or clears that job, the header's box every job; a No puts every box back.
class CExtract final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CExtract)

public:
    CExtract(ExtractionQueue &queue, ConfirmedCommands &commands, QWidget *parent = nullptr);
    ~CExtract() override;

private:
    void abortOne(quint64 id);
    void abortAll();
    void abortSelected();

    ConfirmedCommands &m_commands;
    ExtractionQueueModel m_model;
    CellsProxy m_cells;
    CheckListView *m_view;
};
