/*
 * Shows settings as a two-column tree: a label in column 0 and, for Text and Number rows, an
 * editor widget in column 1. Each row keeps its kind and key in item data roles, and m_rows finds
 * rows by key. Check boxes and radio choices are ordinary checkable items. rowChanged turns the
 * user's changes into edited and keeps each radio group to a single choice, while m_quiet, set
 * through QScopedValueRollback, hides the changes this code makes itself. Editors emit edited as
 * the user types, are chained for Tab in the order they were added, and an event filter ties their
 * focus to the current row.
 */
#include "widgets/OptionTree.h"

#include "widgets/ChoiceDelegate.h"
#include "widgets/NumberEdit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>

namespace {

// These roles sit well below ChoiceDelegate::ChoiceRole at UserRole + 100, so they never clash.
constexpr int KindRole = Qt::UserRole + 1;
constexpr int KeyRole = Qt::UserRole + 2;

// "Delay between scans: " is read out as "Delay between scans".
QString spokenLabel(const QString &label)
{
    QString spoken = label.trimmed();
    if (spoken.endsWith(u':'))
        spoken.chop(1);
    return spoken;
}

} // namespace

OptionTree::OptionTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    // Hidden, but read out by screen readers as the columns' names.
    setHeaderLabels({ QStringLiteral("Option"), QStringLiteral("Value") });
    setHeaderHidden(true);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited through the delegate; only the item widgets edit values.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new ChoiceDelegate(this));
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->setStretchLastSection(true);
    // The label column starts at zero width and grows as fitLabel meets wider labels.
    setColumnWidth(0, 0);
    connect(this, &QTreeWidget::itemChanged, this, &OptionTree::rowChanged);
}

QTreeWidgetItem *OptionTree::addRow(
    Kind kind, const QString &key, const QString &label, const QString &parent)
{
    // An empty or unknown parent key gives null here, so the row becomes a top-level row.
    QTreeWidgetItem *above = m_rows.value(parent);
    auto *item = above ? new QTreeWidgetItem(above) : new QTreeWidgetItem(this);
    // Setting text, data and flags fires itemChanged, and m_quiet keeps rowChanged from counting
    // those as user edits until this scope ends.
    const QScopedValueRollback quiet(m_quiet, true);
    item->setText(0, label);
    item->setToolTip(0, label); // a long label may be cut off at the tree's edge
    item->setData(0, KindRole, int(kind));
    item->setData(0, KeyRole, key);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // A row with an empty key cannot be found by key later.
    if (!key.isEmpty())
        m_rows.insert(key, item);
    // Rows without an editor give their label the whole width.
    if (kind == Kind::Text || kind == Kind::Number)
        fitLabel(item);
    else
        item->setFirstColumnSpanned(true);
    return item;
}

void OptionTree::addGroup(const QString &key, const QString &label, const QString &parent)
{
    addRow(Kind::Group, key, label, parent);
}

void OptionTree::addCheck(
    const QString &key, const QString &label, bool checked, const QString &parent)
{
    QTreeWidgetItem *item = addRow(Kind::Check, key, label, parent);
    const QScopedValueRollback quiet(m_quiet, true);
    // Only the flag and the starting state are set here; changes the user makes later reach
    // rowChanged.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void OptionTree::addRadioGroup(const QString &key, const QString &label, const QStringList &choices,
    int chosen, const QString &parent)
{
    QTreeWidgetItem *group = addRow(Kind::RadioGroup, key, label, parent);
    const QScopedValueRollback quiet(m_quiet, true);
    // Choices are not entered in m_rows. They are reached only as children of their group, and
    // their position in the group is the group's value.
    for (const QString &choiceLabel : choices) {
        auto *choice = new QTreeWidgetItem(group);
        choice->setText(0, choiceLabel);
        choice->setData(0, KindRole, int(Kind::Choice));
        choice->setData(0, ChoiceDelegate::ChoiceRole, true);
        choice->setData(0, Qt::AccessibleDescriptionRole, tr("Choice of %1").arg(label));
        choice->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        choice->setCheckState(0, Qt::Unchecked);
        choice->setFirstColumnSpanned(true);
    }
    // An out-of-range chosen leaves every choice unticked.
    setValue(key, chosen);
}

void OptionTree::addText(
    const QString &key, const QString &label, const QString &text, const QString &parent)
{
    QTreeWidgetItem *item = addRow(Kind::Text, key, label, parent);
    // The editor is created without a parent; setItemWidget in placeEditor gives it one.
    auto *editor = new QLineEdit(text);
    editor->setCursorPosition(0); // a long list shows its beginning
    connect(editor, &QLineEdit::textEdited, this, &OptionTree::edited);
    placeEditor(item, editor, label);
}

void OptionTree::addNumber(const QString &key, const QString &label, const QString &text,
    int minimum, int maximum, const QString &parent)
{
    QTreeWidgetItem *item = addRow(Kind::Number, key, label, parent);
    auto *editor = new NumberEdit(minimum, maximum);
    editor->setText(text);
    connect(editor, &NumberEdit::textEdited, this, &OptionTree::edited);
    placeEditor(item, editor, label);
}

// The first column is as wide as the widest label that has an editor
// beside it, so every editor starts in one line.
void OptionTree::fitLabel(QTreeWidgetItem *item)
{
    int depth = 1;
    for (QTreeWidgetItem *above = item->parent(); above; above = above->parent())
        ++depth;
    const int margin = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
    // A top-level row has depth 1. At depth 2, with an indentation of 20, a 100-pixel label and a
    // 12-pixel margin, the width is 40 + 100 + 12 = 152.
    const int width
        = depth * indentation() + fontMetrics().horizontalAdvance(item->text(0)) + margin;
    // The column only grows here; removeAllRows sets it back to zero.
    if (width > columnWidth(0))
        setColumnWidth(0, width);
}

// The editor stands beside its label, is read out with it, and comes after
// the editors above it when Tab walks the tree.
void OptionTree::placeEditor(QTreeWidgetItem *item, QWidget *editor, const QString &label)
{
    // The key becomes the object name so eventFilter can find the editor's row again.
    editor->setObjectName(key(item));
    editor->setAccessibleName(spokenLabel(label));
    editor->installEventFilter(this);
    setItemWidget(item, 1, editor);
    // The first editor comes straight after the tree itself in the Tab order.
    setTabOrder(m_lastEditor ? m_lastEditor : static_cast<QWidget *>(this), editor);
    m_lastEditor = editor;
}

QTreeWidgetItem *OptionTree::row(const QString &key) const
{
    return m_rows.value(key);
}

OptionTree::Kind OptionTree::kind(const QTreeWidgetItem *row) const
{
    return Kind(row->data(0, KindRole).toInt());
}

QString OptionTree::key(const QTreeWidgetItem *row) const
{
    return row->data(0, KeyRole).toString();
}

QWidget *OptionTree::editor(const QString &key) const
{
    QTreeWidgetItem *item = row(key);
    return item ? itemWidget(item, 1) : nullptr;
}

// An unknown key gives 0, and a Check row gives 1 or 0. Other rows give the index of their first
// ticked child, or -1 when none is ticked or the row has no children.
int OptionTree::value(const QString &key) const
{
    const QTreeWidgetItem *item = row(key);
    if (!item)
        return 0;
    if (kind(item) == Kind::Check)
        return item->checkState(0) == Qt::Checked ? 1 : 0;
    for (int index = 0; index < item->childCount(); ++index) {
        if (item->child(index)->checkState(0) == Qt::Checked)
            return index;
    }
    return -1;
}

void OptionTree::setValue(const QString &key, int value)
{
    QTreeWidgetItem *item = row(key);
    if (!item)
        return;
    const QScopedValueRollback quiet(m_quiet, true);
    if (kind(item) == Kind::Check) {
        // Only 1 ticks the box; any other value clears it.
        item->setCheckState(0, value == 1 ? Qt::Checked : Qt::Unchecked);
        return;
    }
    // A value that names no child leaves every choice open.
    for (int index = 0; index < item->childCount(); ++index)
        item->child(index)->setCheckState(0, index == value ? Qt::Checked : Qt::Unchecked);
}

QString OptionTree::text(const QString &key) const
{
    QWidget *widget = editor(key);
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->text();
    if (auto *number = qobject_cast<NumberEdit *>(widget))
        return number->text();
    // An unknown key, or a row without an editor, gives an empty string.
    return {};
}

void OptionTree::setText(const QString &key, const QString &text)
{
    QWidget *widget = editor(key);
    if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        line->setText(text);
        // Moving the cursor to the start shows the beginning of a long value, as addText does.
        line->setCursorPosition(0);
    } else if (auto *number = qobject_cast<NumberEdit *>(widget))
        number->setText(text);
}

void OptionTree::expandRow(const QString &key)
{
    if (QTreeWidgetItem *item = row(key))
        item->setExpanded(true);
}

void OptionTree::removeAllRows()
{
    const QScopedValueRollback quiet(m_quiet, true);
    // The key map and the Tab chain are reset along with the items, so the next rows start a fresh
    // chain from the tree.
    m_rows.clear();
    m_lastEditor = nullptr;
    clear();
    setColumnWidth(0, 0);
}

QPoint OptionTree::scrollPosition() const
{
    // The horizontal value comes first and the vertical one second, the order setScrollPosition
    // reads them in.
    return { horizontalScrollBar()->value(), verticalScrollBar()->value() };
}

void OptionTree::setScrollPosition(QPoint position)
{
    // The rows just filled in are laid out first, or the bars have no range yet.
    executeDelayedItemsLayout();
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void OptionTree::rowChanged(QTreeWidgetItem *item, int column)
{
    // Only column 0 holds check states; changes made while m_quiet is set are the code's own.
    if (m_quiet || column != 0)
        return;
    switch (kind(item)) {
    case Kind::Check:
        Q_EMIT edited();
        break;
    case Kind::Choice:
        // A user click on a ticked choice unticks it, and chooseOnly ticks it again, so clicking a
        // radio button always leaves it chosen.
        chooseOnly(item);
        Q_EMIT edited();
        break;
    default:
        break;
    }
}

// A radio button is unticked only by choosing another one.
void OptionTree::chooseOnly(QTreeWidgetItem *choice)
{
    // Without m_quiet, each setCheckState here would call rowChanged again.
    const QScopedValueRollback quiet(m_quiet, true);
    QTreeWidgetItem *group = choice->parent();
    for (int index = 0; index < group->childCount(); ++index) {
        QTreeWidgetItem *other = group->child(index);
        other->setCheckState(0, other == choice ? Qt::Checked : Qt::Unchecked);
    }
}

void OptionTree::keyPressEvent(QKeyEvent *event)
{
    QTreeWidgetItem *item = currentItem();
    // F2, Return and Enter move the focus into the current row's editor and select its text; on
    // rows without an editor, these keys get QTreeWidget's handling.
    const bool intoEditor = event->key() == Qt::Key_F2 || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter;
    if (item && intoEditor) {
        if (QWidget *widget = itemWidget(item, 1)) {
            widget->setFocus(Qt::OtherFocusReason);
            if (auto *line = qobject_cast<QLineEdit *>(widget))
                line->selectAll();
            else if (auto *number = qobject_cast<NumberEdit *>(widget))
                number->selectAll();
            event->accept();
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

// An editor that takes the focus makes its row the current one; Escape in
// it goes back to the row.
bool OptionTree::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress)) {
        // A widget whose object name is not a row key gets no special handling.
        QTreeWidgetItem *owner = row(widget->objectName());
        if (owner && event->type() == QEvent::FocusIn)
            setCurrentItem(owner, 0);
        if (owner && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // Escape is consumed, so the editor never sees it, and the focus goes back to the tree
            // on the same row.
            setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}
