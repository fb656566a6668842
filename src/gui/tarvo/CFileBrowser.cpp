/*
 * Shows the folders below the home folder in a one-column tree without files. Its context menu
 * either hands the selected folder to ConfirmedCommands as a scan or opens it through the desktop.
 * The folder acted on is the first selected row, and a failure to open it is reported through the
 * problem signal.
 */
#include "tarvo/CFileBrowser.h"

#include "engine/ConfirmedCommands.h"
#include "tarvo/ArchiveIcons.h"
#include "widgets/ViewContextMenu.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The desktop's folder icons, or the style's where the desktop has none.
class FolderIcons final : public QFileIconProvider
{
public:
    QIcon icon(const QFileInfo &info) const override
    {
        // The Folder icon is used only when the provider gives a null icon.
        const QIcon icon = QFileIconProvider::icon(info);
        return icon.isNull() ? ArchiveIcons::Folder().icon : icon;
    }
};

} // namespace

CFileBrowser::CFileBrowser(ConfirmedCommands &commands, QWidget *parent)
    : QWidget(parent)
    , m_commands(commands)
    , m_icons(std::make_unique<FolderIcons>())
    , m_model(new QFileSystemModel(this))
    , m_view(new QTreeView(this))
    , m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(u"fileBrowserPane"_s);
    // The model lists folders only, without files and without "." and "..".
    m_model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    m_model->setReadOnly(true);
    m_model->setIconProvider(m_icons.get());
    const QString home = QDir::homePath();
    // setRootPath makes the model watch from home, and setRootIndex then limits the view to what
    // lies below it.
    m_model->setRootPath(home);

    m_view->setObjectName(u"fileBrowserView"_s);
    m_view->setAccessibleName(u"Filebrowser"_s);
    m_view->setModel(m_model);
    m_view->setRootIndex(m_model->index(home));
    // Only the name column stays. The other columns are hidden, along with the header.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_view->hideColumn(column);
    m_view->header()->hide();
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *menu = new ViewContextMenu(*m_view);
    menu->addAction(u"Scan with Tarvo"_s, u"scanFolderAction"_s, ViewContextMenu::Needs::Selection,
        [this] { scanCurrent(); });
    menu->addAction(u"Open in file manager"_s, u"openFolderAction"_s,
        ViewContextMenu::Needs::Selection, [this] { openCurrent(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

CFileBrowser::~CFileBrowser()
{
    // The model uses the icon provider held in m_icons, which is destroyed right after this body,
    // while child widgets go only later with QWidget. Deleting the model here means it never
    // outlives its provider.
    delete m_model;
}

QString CFileBrowser::currentFolder() const
{
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    // With nothing selected the result is empty, and then scanning and opening do nothing.
    return selected.isEmpty() ? QString() : m_model->filePath(selected.first());
}

void CFileBrowser::showFolder(const QString &folder)
{
    const QModelIndex index = m_model->index(folder);
    // A path without a valid index leaves the selection and the scroll position as they were.
    if (!index.isValid())
        return;
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

void CFileBrowser::scanCurrent()
{
    if (const QString folder = currentFolder(); !folder.isEmpty())
        m_commands.AddScan(folder);
}

void CFileBrowser::openCurrent()
{
    const QString folder = currentFolder();
    // An empty folder opens nothing and reports nothing.
    if (!folder.isEmpty() && !m_openUrl(QUrl::fromLocalFile(folder)))
        Q_EMIT problem(u"No file manager could open "_s + folder);
}
