#include "DialogPasswordProvider.h"

#include "CPasswordDlg.h"
#include "common/PendingAnswer.h"

#include <QThread>

#include <memory>

namespace {

// The typed password, or nothing when the dialog was cancelled or timed out.
using Answer = std::optional<QString>;

} // namespace

DialogPasswordProvider::DialogPasswordProvider(QWidget *window)
    : m_window(window)
{ }

std::optional<QString> DialogPasswordProvider::askPassword(
    const QString &archive, const std::atomic<bool> &abort)
{
    if (QThread::currentThread() == m_home.thread()) {
        CPasswordDlg dialog(archive, m_window);
        if (dialog.exec() == QDialog::Accepted && !abort.load())
            return dialog.password();
        return std::nullopt;
    }

    const auto pending = std::make_shared<PendingAnswer<Answer>>();
    // Only ever touched on the main thread.
    const auto dialog = std::make_shared<QPointer<CPasswordDlg>>();
    // Runs only while m_home, and so this provider, lives.
    QMetaObject::invokeMethod(
        &m_home,
        [this, pending, dialog, archive] {
            if (!pending->wanted())
                return;
            auto *shown = new CPasswordDlg(archive, m_window);
            QObject::connect(shown, &QDialog::finished, shown, [pending, shown](int result) {
                pending->give(result == QDialog::Accepted ? Answer(shown->password()) : Answer());
                shown->deleteLater();
            });
            *dialog = shown;
            shown->open();
        },
        Qt::QueuedConnection);

    const std::optional<Answer> answer = pending->wait(abort);
    if (!answer) {
        // Aborted: the dialog that may be open asks for nobody now.
        QMetaObject::invokeMethod(
            &m_home,
            [dialog] {
                if (*dialog)
                    (*dialog)->reject();
            },
            Qt::QueuedConnection);
        return std::nullopt;
    }
    return *answer;
}
