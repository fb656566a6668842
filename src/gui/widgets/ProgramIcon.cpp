#include "widgets/ProgramIcon.h"

#include <QSize>

using namespace Qt::StringLiterals;

QIcon programIcon(const QString &name)
{
    // The built-in copy is drawn at every installed size, so no size is scaled
    // and no image plugin is needed to show it.
    QIcon bundled;
    for (const int size : { 16, 22, 24, 32, 48, 64, 128, 256 })
        bundled.addFile(u":/icons/%1/%2.png"_s.arg(size).arg(name), QSize(size, size));
    return QIcon::fromTheme(name, bundled);
}
