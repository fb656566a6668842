#include "tarvo/ArchiveIcons.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace ArchiveIcons {

namespace {

QIcon themed(const QString &name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(name, QApplication::style()->standardIcon(fallback));
}

// The state's emblem on the lower right of the kind's icon, so a row shows
// both at once.
QIcon withEmblem(const QIcon &base, const QIcon &emblem)
{
    QIcon icon;
    for (const int size : { 16, 24, 32 }) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        base.paint(&painter, 0, 0, size, size);
        const int corner = size * 5 / 8;
        emblem.paint(&painter, size - corner, size - corner, corner, corner);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

CellsProxy::Decoration Kind(bool zip)
{
    if (zip)
        return { themed(u"application-zip"_s, QStyle::SP_FileIcon), u"ZIP archive"_s };
    return { themed(u"application-x-rar"_s, QStyle::SP_DriveFDIcon), u"RAR archive"_s };
}

CellsProxy::Decoration Job(bool zip, ExtractionQueueModel::State state)
{
    const CellsProxy::Decoration kind = Kind(zip);
    QIcon emblem;
    QString word;
    switch (state) {
    case ExtractionQueueModel::State::Waiting:
        return { kind.icon, kind.description + u", waiting"_s };
    case ExtractionQueueModel::State::Working:
        emblem = themed(u"media-playback-start"_s, QStyle::SP_MediaPlay);
        word = u", working"_s;
        break;
    case ExtractionQueueModel::State::Done:
        emblem = themed(u"emblem-ok"_s, QStyle::SP_DialogApplyButton);
        word = u", done"_s;
        break;
    case ExtractionQueueModel::State::Failed:
        emblem = themed(u"dialog-error"_s, QStyle::SP_MessageBoxCritical);
        word = u", failed"_s;
        break;
    }
    // Composed once per kind and state: rows are painted often.
    static QHash<int, QIcon> composed;
    const int key = int(state) * 2 + (zip ? 1 : 0);
    if (!composed.contains(key))
        composed.insert(key, withEmblem(kind.icon, emblem));
    return { composed.value(key), kind.description + word };
}

CellsProxy::Decoration Folder()
{
    return { themed(u"folder"_s, QStyle::SP_DirIcon), u"Folder"_s };
}

} // namespace ArchiveIcons
