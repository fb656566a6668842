#include "CQueueSelectDlg.h"

#include "QueuePreview.h"
#include "common/Settings.h"
#include "extract/queuefile/QueueFiles.h"
#include "widgets/DialogButton.h"
#include "widgets/Prompts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString Caption = u"Tarvo"_s;

} // namespace

CQueueSelectDlg::CQueueSelectDlg(
    QueueFiles &files, const SettingsStore &settings, Prompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_files(files)
    , m_settings(settings)
    , m_prompts(prompts)
    , m_list(new QListWidget(this))
    , m_ignoreStatus(new QCheckBox(tr("Ignore status (unpack all)"), this))
    , m_preview(new QueuePreview(this))
    , m_close(namedButton(tr("Close"), u"closeButton"_s, this))
    , m_timer(new QTimer(this))
    , m_countdown(Settings::AutoCloseTimeout.read(settings))
{
    setObjectName(u"queueSelectDialog"_s);
    setWindowTitle(tr("[Tarvo] Restore queue"));
    setAccessibleName(windowTitle());

    auto *options = new QGroupBox(tr("Options"), this);
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(
        optionBox(tr("Display on startup"), Settings::DisplayQSelectAtStartup));
    optionsLayout->addWidget(optionBox(tr("Autosave queue on Change"), Settings::AutoSaveOnChange));
    optionsLayout->addWidget(optionBox(tr("Autosave queue on Exit"), Settings::AutoSaveOnExit));
    optionsLayout->addStretch();

    auto *select = new QGroupBox(tr("Select queue"), this);
    m_list->setObjectName(u"queueList"_s);
    m_list->setAccessibleName(tr("Select queue"));
    m_ignoreStatus->setObjectName(u"ignoreStatus"_s);
    m_ignoreStatus->setAccessibleName(m_ignoreStatus->text());
    QPushButton *loadButton = namedButton(tr("Load"), u"loadButton"_s, select);
    QPushButton *deleteButton = namedButton(tr("Delete"), u"deleteButton"_s, select);
    QPushButton *deleteAllButton = namedButton(tr("Delete all"), u"deleteAllButton"_s, select);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(loadButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(deleteAllButton);
    buttons->addStretch();
    auto *selectLayout = new QVBoxLayout(select);
    selectLayout->addWidget(m_list);
    selectLayout->addWidget(m_ignoreStatus);
    selectLayout->addLayout(buttons);

    auto *preview = new QGroupBox(tr("Preview"), this);
    auto *previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(m_preview);

    auto *top = new QHBoxLayout;
    top->addWidget(options, 0);
    top->addWidget(select, 1);
    auto *closeRow = new QDialogButtonBox(this);
    closeRow->addButton(m_close, QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(preview, 1);
    layout->addWidget(closeRow);
    resize(640, 480);

    connect(m_list, &QListWidget::itemSelectionChanged, this, &CQueueSelectDlg::showPreview);
    connect(m_list, &QListWidget::itemActivated, this, &CQueueSelectDlg::load);
    connect(m_ignoreStatus, &QCheckBox::toggled, this, &CQueueSelectDlg::showPreview);
    connect(loadButton, &QPushButton::clicked, this, &CQueueSelectDlg::load);
    connect(deleteButton, &QPushButton::clicked, this, &CQueueSelectDlg::deleteSelected);
    connect(deleteAllButton, &QPushButton::clicked, this, &CQueueSelectDlg::deleteAll);
    connect(closeRow, &QDialogButtonBox::rejected, this, &QDialog::reject);

    fillList();

    // Any click or key in the dialog means someone is there: it stays open.
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    // A timeout below 1 would never reach 0: such a dialog waits for the user.
    if (m_countdown >= 1) {
        m_timer->setInterval(1000);
        connect(m_timer, &QTimer::timeout, this, &CQueueSelectDlg::tick);
        m_timer->start();
    }
    connect(this, &QDialog::finished, m_timer, &QTimer::stop);
}

QCheckBox *CQueueSelectDlg::optionBox(const QString &text, const Settings::IntKey &key)
{
    auto *box = new QCheckBox(text, this);
    box->setObjectName(key.name);
    box->setAccessibleName(text);
    box->setChecked(key.read(m_settings) == 1);
    connect(box, &QCheckBox::toggled, this,
        [this, &key](bool checked) { key.write(m_settings, checked ? 1 : 0); });
    return box;
}

bool CQueueSelectDlg::ignoreStatus() const
{
    return m_ignoreStatus->isChecked();
}

void CQueueSelectDlg::tick()
{
    if (!m_timer->isActive())
        return;
    --m_countdown;
    if (m_countdown > 0) {
        m_close->setText(tr("Close [%1]").arg(m_countdown));
        m_close->setAccessibleName(m_close->text());
        return;
    }
    m_timer->stop();
    reject();
}

void CQueueSelectDlg::stopCountdown()
{
    if (!m_timer->isActive())
        return;
    m_timer->stop();
    m_close->setText(tr("Close"));
    m_close->setAccessibleName(m_close->text());
}

bool CQueueSelectDlg::eventFilter(QObject *watched, QEvent *event)
{
    const bool leftPress = event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (leftPress || event->type() == QEvent::KeyPress)
        stopCountdown();
    return QDialog::eventFilter(watched, event);
}

void CQueueSelectDlg::fillList()
{
    m_list->clear();
    for (const QString &path : m_files.savedQueues()) {
        auto *item = new QListWidgetItem(QFileInfo(path).fileName(), m_list);
        item->setData(Qt::UserRole, path);
    }
}

QString CQueueSelectDlg::selectedPath() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
}

bool CQueueSelectDlg::confirms() const
{
    const int level = Settings::ConfirmationLevel.read(m_settings);
    return level == 1 || level == 2;
}

void CQueueSelectDlg::showPreview()
{
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    const std::optional<QList<QueueRecord::Record>> jobs = QueueFiles::readSaved(path);
    if (!jobs) {
        m_prompts.inform(tr("Error opening logfile ") + path, Caption);
        return;
    }
    m_preview->showJobs(*jobs, ignoreStatus());
}

void CQueueSelectDlg::load()
{
    const QString path = selectedPath();
    if (path.isEmpty()) {
        if (confirms())
            m_prompts.inform(tr("Please select a queue to load first!"), Caption);
        return;
    }
    m_selected = path;
    accept();
}

void CQueueSelectDlg::deleteSelected()
{
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    if (confirms()
        && !m_prompts.askYesNo(
            tr("Do you want to delete current selected queue?"), tr("Delete queue?")))
        return;
    if (!m_files.DeleteSavedQueue(path))
        m_prompts.inform(tr("Error deleting queue ") + path, Caption);
    fillList();
    m_preview->clear();
    if (m_list->count() == 0)
        reject();
}

void CQueueSelectDlg::deleteAll()
{
    if (confirms()
        && !m_prompts.askYesNo(tr("Do you want to delete all queues?"), tr("Delete all queues?")))
        return;
    QStringList kept;
    for (const QString &path : m_files.savedQueues()) {
        if (!m_files.DeleteSavedQueue(path))
            kept << path;
    }
    if (!kept.isEmpty())
        m_prompts.inform(tr("Error deleting queue ") + kept.join(u", "_s), Caption);
    reject();
}

void CQueueSelectDlg::ShowQueueSelection(
    QueueFiles &files, const SettingsStore &settings, Prompts &prompts, QWidget *parent)
{
    CQueueSelectDlg dialog(files, settings, prompts, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedQueue().isEmpty())
        return;
    if (!files.LoadQueue(dialog.selectedQueue(), dialog.ignoreStatus()))
        prompts.inform(tr("Error opening logfile ") + dialog.selectedQueue(), Caption);
}

void CQueueSelectDlg::ShowAtStartup(
    QueueFiles &files, const SettingsStore &settings, Prompts &prompts, QWidget *parent)
{
    if (Settings::DisplayQSelectAtStartup.read(settings) == 1 && files.HasSavedQueues())
        ShowQueueSelection(files, settings, prompts, parent);
}
