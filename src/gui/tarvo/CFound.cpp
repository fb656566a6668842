/*
 * Builds the found-archives pane. The FoundList feeds a FoundArchivesModel, a CellsProxy over that
 * model adds boxes and icons, and a CheckListView shows the proxy. Row boxes, header boxes and
 * context-menu actions all act through ConfirmedCommands, except the move to another folder, which
 * asks Prompts for a destination and calls FoundList itself. After a header command the header box
 * is reset, so no box stays ticked.
 */
#include "tarvo/CFound.h"

#include "engine/ConfirmedCommands.h"
#include "scan/FoundList.h"
#include "tarvo/ArchiveIcons.h"
#include "widgets/CheckHeaderView.h"
#include "widgets/CheckListView.h"
#include "widgets/Prompts.h"
#include "widgets/ViewContextMenu.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The members are built in declaration order: the model reads found, the proxy wraps the model,
// and the view shows the proxy, so the class must keep that order.
CFound::CFound(FoundList &found, ConfirmedCommands &commands, Prompts &prompts, QWidget *parent)
    : QWidget(parent)
    , m_found(found)
    , m_commands(commands)
    , m_prompts(prompts)
    , m_model(found)
    , m_cells(m_model)
    , m_view(new CheckListView(m_cells, FoundArchivesModel::IdRole,
          { FoundArchivesModel::ExtractColumn, FoundArchivesModel::ClearColumn }, this))
{
    setObjectName(u"foundPane"_s);
    m_cells.setCheckColumns({ FoundArchivesModel::ExtractColumn, FoundArchivesModel::ClearColumn });
    m_cells.setUntrustedColumns({ FoundArchivesModel::ArchiveColumn });
    // The icon kind follows the row's kind text: "ZIP" gives Kind(true), and any other text, such
    // as "RAR", gives Kind(false).
    m_cells.setDecoration(FoundArchivesModel::ArchiveColumn, [](const QModelIndex &archive) {
        return ArchiveIcons::Kind(archive.data(FoundArchivesModel::KindRole) == u"ZIP"_s);
    });

    m_view->setObjectName(u"foundView"_s);
    m_view->setAccessibleName(u"Found archives"_s);
    m_view->checkHeader().setObjectName(u"foundHeader"_s);
    m_view->checkHeader().setAccessibleName(
        u"Extract: extract all archives; Clear: clear the found list"_s);
    // Each entry is column, width, share: the two box columns take 70 each with no share, and the
    // archive and info columns split the rest three to one.
    m_view->setColumnShares(
        { { FoundArchivesModel::ExtractColumn, 70, 0 }, { FoundArchivesModel::ClearColumn, 70, 0 },
            { FoundArchivesModel::ArchiveColumn, 0, 3 }, { FoundArchivesModel::InfoColumn, 0, 1 } },
        false);

    // Selection actions work on the selected rows; the two after the separator work on the whole
    // list.
    auto *menu = new ViewContextMenu(*m_view);
    menu->addAction(u"Extract all selected archives to different destination"_s,
        u"extractToAction"_s, ViewContextMenu::Needs::Selection, [this] { extractSelectedTo(); });
    menu->addAction(u"Extract selected archives"_s, u"extractSelectedAction"_s,
        ViewContextMenu::Needs::Selection, [this] { extractSelected(); });
    menu->addAction(u"Remove selected archives from the list"_s, u"removeFoundAction"_s,
            ViewContextMenu::Needs::Selection, [this] { removeSelected(); })
        ->setShortcut(QKeySequence::Delete);
    menu->menu().addSeparator();
    menu->addAction(u"Extract all archives"_s, u"extractAllAction"_s,
        ViewContextMenu::Needs::Nothing, [this] { extractAll(); });
    menu->addAction(u"Clear the found list"_s, u"clearFoundAction"_s,
        ViewContextMenu::Needs::Nothing, [this] { clear(); });

    // The boxes act by the row's id; the list never keeps them ticked.
    connect(m_view, &CheckListView::boxTicked, this, [this](quint64 id, int column) {
        // Only the two box columns take ticks, so any column but Extract is Clear.
        if (column == FoundArchivesModel::ExtractColumn)
            m_commands.ExtractFound(id);
        else
            m_commands.RemoveFound(id);
    });
    connect(m_view, &CheckListView::headerTicked, this, [this](int column) {
        if (column == FoundArchivesModel::ExtractColumn)
            extractAll();
        else
            clear();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

CFound::~CFound() = default;

// A ticked header box stays ticked while the question is open and goes
// back whatever the answer.
void CFound::extractAll()
{
    m_commands.ExtractAllFound();
    m_view->checkHeader().setChecked(FoundArchivesModel::ExtractColumn, false);
}

void CFound::clear()
{
    m_commands.ClearFound();
    m_view->checkHeader().setChecked(FoundArchivesModel::ClearColumn, false);
}

// One question per row, and the first No keeps the rest.
void CFound::extractSelected()
{
    for (const quint64 id : m_view->selectedIds()) {
        if (!m_commands.ExtractFound(id))
            return;
    }
}

void CFound::removeSelected()
{
    for (const quint64 id : m_view->selectedIds()) {
        if (!m_commands.RemoveFound(id))
            return;
    }
}

// Goes straight to FoundList, not through ConfirmedCommands, so no row asks its own question. An
// empty selection returns before the folder dialog, and a cancelled dialog gives an empty folder
// and does nothing.
void CFound::extractSelectedTo()
{
    const QList<quint64> ids = m_view->selectedIds();
    if (ids.isEmpty())
        return;
    const QString folder = m_prompts.chooseFolder(u"Please select destination"_s, QDir::homePath());
    // cleanPath drops dot parts and a trailing slash, so "/home/u/./dl/" becomes "/home/u/dl".
    if (!folder.isEmpty())
        m_found.ExtractSelectedTo(ids, QDir::cleanPath(folder));
}
