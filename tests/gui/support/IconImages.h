#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// Icons compared by the pixels they draw at 32 pixels, in one format.
namespace IconImages {

inline QImage drawn(const QIcon &icon)
{
    return icon.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The copy of a program's icon built into the program ("tarvo", "velmo").
inline QImage builtIn(const QString &program)
{
    return QImage(QStringLiteral(":/icons/32/%1.png").arg(program))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace IconImages
