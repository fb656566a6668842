#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

class ExtractionQueue;

// The extraction queue as a table, one row per job in queue order. It
// follows the queue's signals alone, so it changes only on the main thread.
class ExtractionQueueModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExtractionQueueModel)

public:
    enum Column : int {
        AbortColumn,
        ArchiveColumn,
        CurrentFileColumn,
        ProgressColumn,
        ColumnCount
    };
    enum Role : int {
        IdRole = Qt::UserRole, // the job's id, on every column
        KindRole, // "Archive": the archive's Kind
        StateRole, // "Archive": the job's State
    };
    enum class Kind : int { Rar, Zip };
    enum class State : int { Waiting, Working, Done, Failed };

    explicit ExtractionQueueModel(const ExtractionQueue &queue, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Job
    {
        quint64 id;
        QString archive;
        Kind kind;
        State state;
        QString currentFile;
        int percent = 0;
        bool abortTicked = false;
    };

    void add(quint64 id, const QString &archive, State state);
    void remove(quint64 id);
    void clearAbortBoxes();
    // Changes the job's record and tells the views about the cell.
    template<typename Change> void change(quint64 id, int column, Change apply);
    int rowOf(quint64 id) const;

    QList<Job> m_jobs;
};
