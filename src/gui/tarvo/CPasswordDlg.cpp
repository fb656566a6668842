/*
 * Asks for the password of one archive, and password() reads back what was typed. A one-second
 * timer counts the Cancel button down from CountdownStart. At zero it rejects the dialog as though
 * Cancel were pressed.
 */
#include "CPasswordDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps angle brackets in the text from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(text);
    return label;
}

} // namespace

CPasswordDlg::CPasswordDlg(const QString &archive, QWidget *parent)
    : QDialog(parent)
    , m_password(new QLineEdit(this))
{
    setObjectName(u"passwordDialog"_s);
    setWindowTitle(tr("Password"));
    setAccessibleName(tr("Password"));

    auto *layout = new QVBoxLayout(this);
    QLabel *prompt = plainLabel(tr("Please enter password for archive:"), this);
    layout->addWidget(prompt);
    // The archive's name comes from the download: shown as typed, never as markup.
    QLabel *name = plainLabel(archive, this);
    name->setObjectName(u"archiveName"_s);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name->setWordWrap(true);
    layout->addWidget(name);

    m_password->setObjectName(u"password"_s);
    m_password->setAccessibleName(tr("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    // Ties the prompt label to the password field it names.
    prompt->setBuddy(m_password);
    layout->addWidget(m_password);
    layout->addWidget(plainLabel(tr("Note:\nCancel will abort current extraction "), this));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(tr("OK"));
    ok->setObjectName(u"okButton"_s);
    ok->setAccessibleName(tr("OK"));
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    m_cancel->setText(tr("Cancel"));
    m_cancel->setObjectName(u"cancelButton"_s);
    m_cancel->setAccessibleName(tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(360);

    auto *timer = new QTimer(this);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, &CPasswordDlg::tick);
    // Stops the count once the dialog ends by either button, so no later tick can reject it.
    connect(this, &QDialog::finished, timer, &QTimer::stop);
    timer->start();
}

QString CPasswordDlg::password() const
{
    return m_password->text();
}

void CPasswordDlg::tick()
{
    // Counting from m_ticks 0, a CountdownStart of 3 shows 3, 2, 1 and 0 and rejects on the fourth
    // tick; after that this guard ends the count.
    if (m_ticks > CountdownStart)
        return;
    const int left = CountdownStart - m_ticks++;
    const QString text = tr("Close [%1]").arg(left);
    m_cancel->setText(text);
    m_cancel->setAccessibleName(text);
    if (left <= 0)
        reject();
}
