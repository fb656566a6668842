#pragma once

#include <QHash>
#include <QPoint>
#include <QTreeWidget>

class QTreeWidgetItem;

// A tree of typed option rows: group headings, check boxes (which may hold
// rows of their own), radio groups whose children are the choices, text rows
// and number rows with spin buttons. Every row is reached by its key. The
// labels stand in the first column, the editors of text and number rows in
// the second; F2 or Enter on such a row moves into its editor and Escape
// back. Tab walks from the tree through the editors that are shown.
class OptionTree final : public QTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OptionTree)

public:
    enum class Kind { Group, Check, RadioGroup, Choice, Text, Number };

    explicit OptionTree(QWidget *parent = nullptr);

    // A parent key left empty puts the row at the top level; an unknown
    // parent key does the same. Keys are unique in the tree.
    void addGroup(const QString &key, const QString &label, const QString &parent = {});
    void addCheck(
        const QString &key, const QString &label, bool checked, const QString &parent = {});
    void addRadioGroup(const QString &key, const QString &label, const QStringList &choices,
        int chosen, const QString &parent = {});
    void addText(
        const QString &key, const QString &label, const QString &text, const QString &parent = {});
    void addNumber(const QString &key, const QString &label, const QString &text, int minimum,
        int maximum, const QString &parent = {});

    // A check row: 1 ticked, 0 not. A radio group: the index of the chosen
    // child from 0, -1 when none is. Setting it sends no edited().
    int value(const QString &key) const;
    void setValue(const QString &key, int value);
    // A text or number row's text as it stands.
    QString text(const QString &key) const;
    void setText(const QString &key, const QString &text);

    QTreeWidgetItem *row(const QString &key) const;
    Kind kind(const QTreeWidgetItem *row) const;
    QString key(const QTreeWidgetItem *row) const;
    QWidget *editor(const QString &key) const;
    void expandRow(const QString &key);
    void removeAllRows();

    QPoint scrollPosition() const;
    void setScrollPosition(QPoint position);

Q_SIGNALS:
    // The user changed a row: ticked, chose, typed or stepped.
    void edited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidgetItem *addRow(
        Kind kind, const QString &key, const QString &label, const QString &parent);
    void fitLabel(QTreeWidgetItem *item);
    void placeEditor(QTreeWidgetItem *item, QWidget *editor, const QString &label);
    void rowChanged(QTreeWidgetItem *item, int column);
    void chooseOnly(QTreeWidgetItem *choice);

    QHash<QString, QTreeWidgetItem *> m_rows;
    QWidget *m_lastEditor = nullptr;
    bool m_quiet = false;
};
