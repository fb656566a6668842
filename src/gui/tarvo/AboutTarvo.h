#pragma once

#include <QDialog>

// The program's name, version and build number, and the libraries it is
// built on.
class AboutTarvo final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutTarvo)

public:
    // version: four numbers joined by '.'.
    AboutTarvo(const QString &version, const QIcon &icon, QWidget *parent = nullptr);
};
