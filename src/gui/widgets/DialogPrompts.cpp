#include "widgets/DialogPrompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

// Texts may carry archive names: never read as rich text.
int showBox(QWidget *window, QMessageBox::Icon icon, const QString &text, const QString &caption,
    QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, window);
    box.setTextFormat(Qt::PlainText);
    box.setObjectName(QStringLiteral("promptBox"));
    box.setAccessibleName(caption);
    return box.exec();
}

} // namespace

DialogPrompts::DialogPrompts(QWidget *window)
    : m_window(window)
{ }

void DialogPrompts::setWindow(QWidget *window)
{
    m_window = window;
}

bool DialogPrompts::askYesNo(const QString &text, const QString &caption)
{
    return showBox(
               m_window, QMessageBox::Question, text, caption, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

void DialogPrompts::inform(const QString &text, const QString &caption)
{
    showBox(m_window, QMessageBox::Information, text, caption, QMessageBox::Ok);
}

QString DialogPrompts::chooseFolder(const QString &caption, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(m_window, caption, startFolder);
}
