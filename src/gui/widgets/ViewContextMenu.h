#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QAbstractItemView;
class QAction;
class QMenu;

// The context menu of a list or tree: opened by a right click, by the Menu
// key and by Shift+F10 at the current row. Its actions are added to the
// view as well, so their shortcuts work while the view has the focus. The
// view's model, names and accessible name are set before the menu is made.
class ViewContextMenu final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewContextMenu)

public:
    explicit ViewContextMenu(QAbstractItemView &view);
    ~ViewContextMenu() override;

    QMenu &menu() const { return *m_menu; }
    enum class Needs { Nothing, Selection };

    // An action named for people and tests; it runs done when triggered.
    // One that needs a selection is enabled only while there is one.
    QAction *addAction(
        const QString &text, const QString &objectName, Needs needs, std::function<void()> done);

private:
    void openAt(const QPoint &viewportPosition);
    void updateActions();

    QAbstractItemView &m_view;
    QMenu *m_menu;
    QList<QAction *> m_selectionActions;
};
