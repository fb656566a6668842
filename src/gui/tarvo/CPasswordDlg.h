#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for the password of one archive. It gives up by itself after 31
// seconds, as if Cancel had been pressed, so an unattended queue goes on.
class CPasswordDlg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPasswordDlg)

public:
    static constexpr int CountdownStart = 30;

    explicit CPasswordDlg(const QString &archive, QWidget *parent = nullptr);

    QString password() const;

    // One second passed: Cancel counts down from 30 to 0, and after the
    // tick that shows 0 the dialog closes as Cancel would.
    void tick();

private:
    QLineEdit *m_password;
    QPushButton *m_cancel;
    int m_ticks = 0;
};
