#pragma once

#include <QColor>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QList>
#include <QString>

#include <functional>
#include <map>

// Stands between a table of the core and its view. It gives each cell what
// a person sees and hears (names made printable, an icon with the words a
// screen reader says for it, progress as "N %", a box named after its
// column) and reports a click on a check box, which the pane acts on. It
// keeps no rows of its own.
class CellsProxy final : public QIdentityProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CellsProxy)

public:
    struct Decoration
    {
        QIcon icon;
        QString description; // what the icon says, for screen readers and tool tips
    };
    using Decorate = std::function<Decoration(const QModelIndex &sourceIndex)>;

    explicit CellsProxy(QAbstractItemModel &source, QObject *parent = nullptr);

    // Text from archives and folders: control characters shown as '?'.
    void setUntrustedColumns(QList<int> columns) { m_untrusted = std::move(columns); }
    void setProgressColumn(int column) { m_progressColumn = column; }
    void setCheckColumns(QList<int> columns) { m_checkColumns = std::move(columns); }
    void setDecoration(int column, Decorate decorate) { m_decorations[column] = decorate; }
    void setColours(int column, QColor text, QColor background);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // A box click goes to the source (which may keep the tick or not) and is
    // reported either way.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void boxClicked(const QModelIndex &index, bool ticked);

private:
    QList<int> m_untrusted;
    QList<int> m_checkColumns;
    int m_progressColumn = -1;
    std::map<int, Decorate> m_decorations;
    std::map<int, std::pair<QColor, QColor>> m_colours;
};
