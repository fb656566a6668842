#pragma once

#include <QString>

// The empty file left in a set's folder once its list fully matched; while
// it is there the folder's lists are not checked again.
class VerifiedMarker final
{
public:
    static inline const QString FileName = QStringLiteral("#####Velmo.SFV.is.OK#####");

    VerifiedMarker() = delete;

    static QString pathIn(const QString &folder);
    static bool existsIn(const QString &folder);
    static bool createIn(const QString &folder);
};
