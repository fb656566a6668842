#pragma once

#include "common/IdRowsModel.h"

#include <QString>

class ExtractionQueue;

struct ExtractionQueueRecord
{
    enum class Kind : int { Rar, Zip };
    enum class State : int { Waiting, Working, Done, Failed };

    quint64 id;
    bool ticked; // the "Abort" box
    QString archive;
    Kind kind;
    State state;
    QString currentFile;
    int percent;
};

// The extraction queue as a table, one row per job in queue order. It
// follows the queue's signals alone, so it changes only on the main thread.
class ExtractionQueueModel final : public IdRowsModel<ExtractionQueueRecord>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExtractionQueueModel)

public:
    using Kind = ExtractionQueueRecord::Kind;
    using State = ExtractionQueueRecord::State;
    enum Column : int { AbortColumn, ArchiveColumn, CurrentFileColumn, ProgressColumn };
    enum Role : int {
        KindRole = IdRole + 1, // "Archive": the archive's Kind
        StateRole, // "Archive": the job's State
    };

    explicit ExtractionQueueModel(const ExtractionQueue &queue, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void add(quint64 id, const QString &archive, State state);
};
