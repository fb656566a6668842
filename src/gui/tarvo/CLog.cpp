/*
 * Shows log entries in a list view. Any LogSink call ends in showEntry, which hands the entry to a
 * LogEntryBatcher; the batcher later calls addBatch with a list, and addBatch appends it to the
 * LogEntryModel. Copy and Select all are widget actions shown in the context menu.
 */
#include "CLog.h"

#include "LogEntryBatcher.h"
#include "LogEntryDelegate.h"
#include "LogEntryModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QAction *newAction(
    QWidget *owner, const QString &text, const QKeySequence &shortcut, const QString &objectName)
{
    auto *action = new QAction(text, owner);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    // Scoped to the log and its children, so Ctrl+C copies log rows only while the log has focus.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(action);
    return action;
}

} // namespace

CLog::CLog(LogFile &file, QWidget *parent)
    : QListView(parent)
    , LogSink(file)
    , m_model(new LogEntryModel(LogEntryModel::DefaultCapacity, this))
    , m_batcher(
          new LogEntryBatcher([this](QList<LogEntry> batch) { addBatch(std::move(batch)); }, this))
{
    setObjectName(u"logPane"_s);
    setAccessibleName(u"Log"_s);
    setModel(m_model);
    setItemDelegate(new LogEntryDelegate(this));
    // Equal row heights let the view skip measuring each of many rows.
    setUniformItemSizes(true);
    setResizeMode(QListView::Adjust);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(newAction(this, tr("Copy"), QKeySequence::Copy, u"copyLogAction"_s),
        &QAction::triggered, this, &CLog::copySelection);
    connect(newAction(this, tr("Select all"), QKeySequence::SelectAll, u"selectAllLogAction"_s),
        &QAction::triggered, this, &QAbstractItemView::selectAll);
}

CLog::~CLog() = default;

void CLog::showEntry(const LogEntry &entry)
{
    m_batcher->post(entry);
}

void CLog::addBatch(QList<LogEntry> batch)
{
    // The view follows the newest entry only while the user is at the end.
    const QScrollBar *bar = verticalScrollBar();
    // Read before the append, which raises the maximum. At value 500 of 500 the view scrolls to
    // the new bottom; at 200 of 500 it stays where it is.
    const bool atEnd = bar->value() >= bar->maximum();
    m_model->append(std::move(batch));
    if (atEnd)
        scrollToBottom();
}

void CLog::copySelection() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // Selected rows come in the order they were clicked; sorting puts them in row order. Every
    // line ends in a newline, the last one too.
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    lines.reserve(rows.size());
    for (const QModelIndex &row : std::as_const(rows))
        lines << row.data().toString();
    QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}
