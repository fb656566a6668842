#pragma once

// Saves a picture of a widget when TARVO_GRAB_DIR names a folder, so a
// person can look at what the tests drew.

#include <QDir>
#include <QWidget>

inline void grabIfAsked(QWidget &widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("TARVO_GRAB_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
