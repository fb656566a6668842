#pragma once

#include "widgets/Prompts.h"

#include <QPointer>
#include <QWidget>

// The real message boxes and folder dialog, each owned by the window it is
// given, so it stays above that window and is closed with it.
class DialogPrompts final : public Prompts
{
public:
    explicit DialogPrompts(QWidget *window = nullptr);

    // The window may be built after the prompts it asks through.
    void setWindow(QWidget *window);

    bool askYesNo(const QString &text, const QString &caption) override;
    void inform(const QString &text, const QString &caption) override;
    QString chooseFolder(const QString &caption, const QString &startFolder) override;
    // Lists programs (executable files) first; "All files" shows the rest.
    QString chooseProgram(const QString &caption) override;

private:
    QPointer<QWidget> m_window;
};
