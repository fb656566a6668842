/*
 * Chooses the list icons and their spoken descriptions. Each icon is the theme's icon of a given
 * name, with one of the style's standard icons as the fallback. A job that is not waiting gets its
 * kind's icon with a state emblem painted over the lower-right corner by a QIconEngine, so both
 * stay visible at any size.
 */
#include "tarvo/ArchiveIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ArchiveIcons {

namespace {

QIcon themed(const QString &name, QStyle::StandardPixmap fallback)
{
    // The style's icon is built on every call as the fallback, even when the theme has the named
    // icon.
    return QIcon::fromTheme(name, QApplication::style()->standardIcon(fallback));
}

// The state's emblem on the lower right of the kind's icon, so a row shows
// both at once; drawn at whatever size the view asks for.
class EmblemEngine final : public QIconEngine
{
public:
    EmblemEngine(QIcon base, QIcon emblem)
        : m_base(std::move(base))
        , m_emblem(std::move(emblem))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_base.paint(painter, rect, Qt::AlignCenter, mode, state);
        // The emblem takes five eighths of the shorter side: in a 16 by 16 rect it is 10 pixels,
        // covering x and y 6 to 15 within the rect.
        const int corner = std::min(rect.width(), rect.height()) * 5 / 8;
        m_emblem.paint(painter,
            QRect(rect.right() + 1 - corner, rect.bottom() + 1 - corner, corner, corner),
            Qt::AlignCenter, mode, state);
    }
    // The clone holds its own copies of both icons, so a copied QIcon gets an engine of its own.
    QIconEngine *clone() const override { return new EmblemEngine(m_base, m_emblem); }

private:
    QIcon m_base;
    QIcon m_emblem;
};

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
        // A waiting job shows no emblem, only its kind's icon, and is described as e.g. "RAR
        // archive, waiting".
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
    // The QIcon takes ownership of the engine. The description reads e.g. "ZIP archive, done".
    return { QIcon(new EmblemEngine(kind.icon, emblem)), kind.description + word };
}

CellsProxy::Decoration Folder()
{
    return { themed(u"folder"_s, QStyle::SP_DirIcon), u"Folder"_s };
}

} // namespace ArchiveIcons
