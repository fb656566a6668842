/*
 * Implements Prompts with modal Qt dialogs parented to m_window. Because m_window is a QPointer,
 * it turns null when that window is deleted, and later prompts then open without a parent. Message
 * boxes go through showBox, which forces plain text. The program chooser builds its own
 * QFileDialog so the listing can change with the selected name filter.
 */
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
    // exec blocks in a local event loop and returns the standard button that closed the box.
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
    // Any result other than Yes gives false.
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
    // Cancelling gives an empty string.
    return QFileDialog::getExistingDirectory(m_window, caption, startFolder);
}

QString DialogPrompts::chooseProgram(const QString &caption)
{
    const QString programs = QStringLiteral("Programs (*)");
    QFileDialog dialog(m_window, caption);
    dialog.setObjectName(QStringLiteral("programDialog"));
    dialog.setAccessibleName(caption);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({ programs, QStringLiteral("All files (*)") });
    const QDir::Filters shown = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Files;
    // The "Programs" filter comes first and is selected at the start, so only executable files are
    // listed; AllDirs keeps every folder listed so the user can still move between folders.
    dialog.setFilter(shown | QDir::Executable);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog, shown, programs](const QString &filter) {
            // Both name filters match every name, so only this QDir filter tells programs from all
            // files.
            dialog.setFilter(filter == programs ? shown | QDir::Executable : shown);
        });
    // A cancelled dialog, or one with no file selected, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
