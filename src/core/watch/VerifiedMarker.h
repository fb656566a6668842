#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// The file left in a set's folder once an SFV list there fully matched;
// the lists it names, one file name per line, are not checked again. An
// empty one, as earlier versions left it, stands for every list of its
// folder.
class VerifiedMarker final
{
public:
    static inline const QString FileName = QStringLiteral("#####Velmo.SFV.is.OK#####");

    // What a folder's marker says is done.
    struct Finished
    {
        bool wholeFolder = false;
        QStringList lists;

        bool covers(const QString &list) const { return wholeFolder || lists.contains(list); }
    };

    VerifiedMarker() = delete;

    static QString pathIn(const QString &folder);
    static Finished parse(QByteArrayView bytes);

    // Nothing done when the folder holds no marker. Nothing at all, with the
    // reason in error, when something by the marker's name is no readable
    // file (a folder, a link, a FIFO): whether a list is done is unknown.
    static std::optional<Finished> read(const QString &folder, QString *error = nullptr);
    // Adds list to the lists done in folder; a marker that stands for the
    // whole folder stays as it is. False, with the reason in error, when the
    // marker cannot be read or written.
    static bool addList(const QString &folder, const QString &list, QString *error = nullptr);
};
