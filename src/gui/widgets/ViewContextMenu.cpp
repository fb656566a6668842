/*
 * Joins an item view to a popup menu. The constructor routes the view's custom context menu
 * request and a Shift+F10 shortcut to openAt, and hooks selection and model signals to
 * updateActions. Each addAction puts the action both in the menu and on the view, and records the
 * ones bound to a selection so that updateActions can switch them together.
 */
#include "widgets/ViewContextMenu.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QShortcut>

ViewContextMenu::ViewContextMenu(QAbstractItemView &view)
    : QObject(&view)
    , m_view(view)
    , m_menu(new QMenu(&view))
{
    m_menu->setObjectName(view.objectName() + QStringLiteral("Menu"));
    // A screen reader names the menu after the list it belongs to.
    m_menu->setAccessibleName(view.accessibleName());
    // With CustomContextMenu the view emits customContextMenuRequested with a position in viewport
    // coordinates, which is what openAt maps.
    m_view.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_view, &QWidget::customContextMenuRequested, this, &ViewContextMenu::openAt);
    // The Menu key reaches a widget as a context menu event on most
    // desktops; Shift+F10 does not, so it gets its own shortcut.
    auto *shiftF10 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), &m_view);
    shiftF10->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shiftF10, &QShortcut::activated, this, [this] {
        const QModelIndex current = m_view.currentIndex();
        // With no current row the menu opens at the middle of the viewport; visualRect is already
        // in viewport coordinates, as openAt expects.
        openAt(current.isValid() ? m_view.visualRect(current).center()
                                 : m_view.viewport()->rect().center());
    });
    connect(m_view.selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &ViewContextMenu::updateActions);
    // A removal or a reset may empty the selection, so these also refresh the enabled state.
    connect(
        m_view.model(), &QAbstractItemModel::rowsRemoved, this, &ViewContextMenu::updateActions);
    connect(m_view.model(), &QAbstractItemModel::modelReset, this, &ViewContextMenu::updateActions);
}

ViewContextMenu::~ViewContextMenu() = default;

QAction *ViewContextMenu::addAction(
    const QString &text, const QString &objectName, Needs needs, std::function<void()> done)
{
    auto *action = new QAction(text, &m_view);
    action->setObjectName(objectName);
    // With WidgetWithChildrenShortcut the shortcut fires while the focus is in the view or any of
    // its children.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, std::move(done));
    m_menu->addAction(action);
    m_view.addAction(action);
    if (needs == Needs::Selection) {
        m_selectionActions.append(action);
        // A new selection-bound action starts in the state the current selection gives it, since
        // updateActions runs only on the next change.
        action->setEnabled(m_view.selectionModel()->hasSelection());
    }
    return action;
}

void ViewContextMenu::updateActions()
{
    const bool selected = m_view.selectionModel()->hasSelection();
    for (QAction *action : std::as_const(m_selectionActions))
        action->setEnabled(selected);
}

void ViewContextMenu::openAt(const QPoint &viewportPosition)
{
    m_menu->popup(m_view.viewport()->mapToGlobal(viewportPosition));
}
