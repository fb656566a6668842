#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class ConfirmedCommands;
class QFileIconProvider;
class QFileSystemModel;
class QTreeView;
class QUrl;

// A tree of the user's folders. Its context menu scans the chosen folder
// or opens it in the desktop's file manager.
class CFileBrowser final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CFileBrowser)

public:
    // Opens a folder elsewhere; false when nothing could.
    using OpenUrl = std::function<bool(const QUrl &)>;

    explicit CFileBrowser(ConfirmedCommands &commands, QWidget *parent = nullptr);
    ~CFileBrowser() override;

    // The desktop's handler unless a test gives its own.
    void setOpenUrl(OpenUrl open) { m_openUrl = std::move(open); }
    // The folder the context menu acts on, empty when none is selected.
    QString currentFolder() const;
    // Selects folder, expanding the tree down to it.
    void showFolder(const QString &folder);

Q_SIGNALS:
    // A one-line text for the log: the file manager could not be opened.
    void problem(const QString &text);

private:
    void scanCurrent();
    void openCurrent();

    ConfirmedCommands &m_commands;
    // Outlives the model, whose worker thread asks it for icons.
    std::unique_ptr<QFileIconProvider> m_icons;
    QFileSystemModel *m_model;
    QTreeView *m_view;
    OpenUrl m_openUrl;
};
