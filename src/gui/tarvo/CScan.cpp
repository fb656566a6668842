#include "tarvo/CScan.h"

#include "engine/ConfirmedCommands.h"
#include "scan/ScanList.h"
#include "tarvo/ArchiveIcons.h"
#include "widgets/CheckHeaderView.h"
#include "widgets/CheckListView.h"
#include "widgets/ProgressDelegate.h"
#include "widgets/ViewContextMenu.h"

#include <QAction>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CScan::CScan(ScanList &scans, ConfirmedCommands &commands, QWidget *parent)
    : QWidget(parent)
    , m_scans(scans)
    , m_commands(commands)
    , m_model(scans)
    , m_cells(m_model)
    , m_view(
          new CheckListView(m_cells, ScanListModel::IdRole, { ScanListModel::ClearColumn }, this))
{
    setObjectName(u"scanPane"_s);
    m_cells.setCheckColumns({ ScanListModel::ClearColumn });
    m_cells.setUntrustedColumns({ ScanListModel::DirectoryColumn });
    m_cells.setProgressColumn(ScanListModel::ProgressColumn);
    m_cells.setDecoration(
        ScanListModel::DirectoryColumn, [](const QModelIndex &) { return ArchiveIcons::Folder(); });
    // The scan's status stands out in red on white whatever the theme.
    m_cells.setColours(ScanListModel::FoundColumn, QColor(255, 0, 0), QColor(Qt::white));

    m_view->setObjectName(u"scanView"_s);
    m_view->setAccessibleName(u"Directory scanning"_s);
    m_view->checkHeader().setObjectName(u"scanHeader"_s);
    m_view->checkHeader().setAccessibleName(u"Clear: remove all scans"_s);
    m_view->setItemDelegateForColumn(ScanListModel::ProgressColumn, new ProgressDelegate(m_view));
    m_view->setColumnShares(
        { { ScanListModel::ClearColumn, 70, 0 }, { ScanListModel::DirectoryColumn, 0, 3 },
            { ScanListModel::FoundColumn, 0, 1 }, { ScanListModel::ProgressColumn, 100, 0 } },
        false);

    auto *menu = new ViewContextMenu(*m_view);
    menu->addAction(u"Rescan current directory"_s, u"rescanAction"_s,
        ViewContextMenu::Needs::Selection, [this] { rescanSelected(); });
    menu->addAction(u"Remove selected scan"_s, u"removeScanAction"_s,
            ViewContextMenu::Needs::Selection, [this] { removeSelected(); })
        ->setShortcut(QKeySequence::Delete);
    menu->addAction(u"Remove all scans"_s, u"removeAllScansAction"_s,
        ViewContextMenu::Needs::Nothing, [this] { removeAll(); });

    // A box stays ticked while its question is open; on No it goes back.
    connect(m_view, &CheckListView::boxTicked, this, [this](quint64 id) {
        if (!m_commands.RemoveScan(id))
            m_model.untickAll();
    });
    connect(m_view, &CheckListView::headerTicked, this, &CScan::removeAll);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

CScan::~CScan() = default;

void CScan::removeAll()
{
    if (!m_commands.RemoveAllScans())
        m_model.untickAll();
    m_view->checkHeader().setChecked(ScanListModel::ClearColumn, false);
}

void CScan::rescanSelected()
{
    for (const quint64 id : m_view->selectedIds()) {
        if (const int row = m_scans.rowOf(id); row >= 0)
            m_commands.AddScan(m_scans.rows().at(row).directory);
    }
}

// One question per row, and the first No keeps the rest.
void CScan::removeSelected()
{
    for (const quint64 id : m_view->selectedIds()) {
        if (!m_commands.RemoveScan(id))
            return;
    }
}
