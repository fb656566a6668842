#pragma once

#include "extract/PasswordProvider.h"

#include <QObject>
#include <QPointer>

class QWidget;

// Asks for an archive's password with the password dialog. A job asks on
// its own thread; the dialog opens on the main thread, owned by the window,
// and the job waits for it. The job's abort ends the wait at once and closes
// the dialog, so whoever stops and joins the job never waits for it.
class DialogPasswordProvider final : public PasswordProvider
{
public:
    // Made on the main thread; the window outlives the jobs that ask.
    explicit DialogPasswordProvider(QWidget *window);
    // The window that owns the dialogs from now on; main thread only.
    void setWindow(QWidget *window) { m_window = window; }

    std::optional<QString> askPassword(
        const QString &archive, const std::atomic<bool> &abort) override;

private:
    QPointer<QWidget> m_window;
    // Lives on the main thread: the dialogs open and close there.
    QObject m_home;
};
