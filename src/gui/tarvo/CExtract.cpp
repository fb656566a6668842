/*
 * Builds the extraction list pane. An ExtractionQueueModel sits over the queue, and a CellsProxy
 * adds the abort check boxes, the icons and the progress column; a CheckListView shows the result.
 * Ticks on a row, on the header or from the context menu go to ConfirmedCommands. When a command
 * is refused, every tick is taken back.
 */
#include "tarvo/CExtract.h"

#include "engine/ConfirmedCommands.h"
#include "tarvo/ArchiveIcons.h"
#include "widgets/CheckHeaderView.h"
#include "widgets/CheckListView.h"
#include "widgets/ProgressDelegate.h"
#include "widgets/ViewContextMenu.h"

#include <QAction>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CExtract::CExtract(ExtractionQueue &queue, ConfirmedCommands &commands, QWidget *parent)
    : QWidget(parent)
    , m_commands(commands)
    , m_model(queue)
    , m_cells(m_model)
    , m_view(new CheckListView(
          m_cells, ExtractionQueueModel::IdRole, { ExtractionQueueModel::AbortColumn }, this))
{
    setObjectName(u"extractionPane"_s);
    // The Abort column is named both to the view, at its construction, and to the proxy here.
    m_cells.setCheckColumns({ ExtractionQueueModel::AbortColumn });
    // Entry names come from the archive: shown, never obeyed.
    m_cells.setUntrustedColumns(
        { ExtractionQueueModel::ArchiveColumn, ExtractionQueueModel::CurrentFileColumn });
    m_cells.setProgressColumn(ExtractionQueueModel::ProgressColumn);
    // The archive column's icon is built for each row from the job's kind and state roles. Any
    // kind other than Zip is drawn as RAR.
    m_cells.setDecoration(ExtractionQueueModel::ArchiveColumn, [](const QModelIndex &job) {
        return ArchiveIcons::Job(job.data(ExtractionQueueModel::KindRole).toInt()
                == int(ExtractionQueueModel::Kind::Zip),
            ExtractionQueueModel::State(job.data(ExtractionQueueModel::StateRole).toInt()));
    });

    m_view->setObjectName(u"extractionView"_s);
    m_view->setAccessibleName(u"Extraction queue"_s);
    m_view->checkHeader().setObjectName(u"extractionHeader"_s);
    m_view->checkHeader().setAccessibleName(u"Abort: abort or clear each extraction"_s);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setItemDelegateForColumn(
        ExtractionQueueModel::ProgressColumn, new ProgressDelegate(m_view));
    m_view->setColumnShares({ { ExtractionQueueModel::AbortColumn, 70, 0 },
                                { ExtractionQueueModel::ArchiveColumn, 0, 3 },
                                { ExtractionQueueModel::CurrentFileColumn, 0, 1 },
                                { ExtractionQueueModel::ProgressColumn, 100, 0 } },
        true);

    auto *menu = new ViewContextMenu(*m_view);
    menu->addAction(u"Abort/clear selected extraction"_s, u"abortSelectedAction"_s,
        ViewContextMenu::Needs::Selection, [this] { abortSelected(); });
    menu->addAction(u"Abort/clear each extraction"_s, u"abortAllAction"_s,
        ViewContextMenu::Needs::Nothing, [this] { abortAll(); });

    // boxTicked passes the row's job id; the header's box aborts every job.
    connect(m_view, &CheckListView::boxTicked, this, &CExtract::abortOne);
    connect(m_view, &CheckListView::headerTicked, this, &CExtract::abortAll);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

CExtract::~CExtract() = default;

// A box stays ticked while its question is open; on No every box goes back.
void CExtract::abortOne(quint64 id)
{
    if (!m_commands.AbortJob(id))
        m_model.untickAll();
}

void CExtract::abortAll()
{
    // As with a single job, a refusal unticks every row.
    if (!m_commands.AbortAll())
        m_model.untickAll();
    // The header box is cleared after either answer, because it only starts the command and holds
    // no lasting state.
    m_view->checkHeader().setChecked(ExtractionQueueModel::AbortColumn, false);
}

void CExtract::abortSelected()
{
    // Each selected id goes through abortOne, so a refusal there also unticks every box.
    for (const quint64 id : m_view->selectedIds())
        abortOne(id);
}
