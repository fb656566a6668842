#pragma once

#include "scan/FoundArchivesModel.h"
#include "widgets/CellsProxy.h"

#include <QWidget>

class CheckListView;
class ConfirmedCommands;
class FoundList;
class Prompts;

// The found list: the first volumes scans found, each with its kind and
// summary. A row's "Extract" box queues it and its "Clear" box drops it at
// once; the header's boxes queue them all or empty the list; the context
// menu sends the selected rows to another folder. Nothing stays ticked.
class CFound final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CFound)

public:
    CFound(
        FoundList &found, ConfirmedCommands &commands, Prompts &prompts, QWidget *parent = nullptr);
    ~CFound() override;

private:
    void extractAll();
    void clear();
    void extractSelected();
    void removeSelected();
    void extractSelectedTo();

    FoundList &m_found;
    ConfirmedCommands &m_commands;
    Prompts &m_prompts;
    FoundArchivesModel m_model;
    CellsProxy m_cells;
    CheckListView *m_view;
};
