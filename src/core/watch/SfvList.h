#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// An SFV list: lines of "name checksum", comments starting with ';'.
class SfvList final
{
public:
    struct Entry
    {
        QString name;
        QString checksum;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // Far above any real list, which holds a short line per file.
    static constexpr qint64 MaxSize = qint64(64) << 20;

    SfvList() = delete;

    // Every line that is neither a comment nor blank is an entry.
    static QList<Entry> parse(QByteArrayView bytes);
    // Nothing when the file cannot be read, is no regular file or is larger
    // than MaxSize; error then gets the reason.
    static std::optional<QList<Entry>> read(const QString &path, QString *error = nullptr);
};
