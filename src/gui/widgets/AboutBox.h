#pragma once

#include <QDialog>

// A program's name, version and build number, and the libraries it is
// built on.
class AboutBox final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutBox)

public:
    struct Program
    {
        QString name; // "Tarvo"
        QString versionLabel; // put before the version's first three numbers
        QString description; // what it is built on, one paragraph
    };

    // version: four numbers joined by '.'.
    AboutBox(const Program &program, const QString &version, const QIcon &icon,
        QWidget *parent = nullptr);
};
