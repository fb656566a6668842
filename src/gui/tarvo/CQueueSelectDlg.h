#pragma once

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;
class QTimer;
class QueueFiles;
class QueuePreview;
class Prompts;
class SettingsStore;
namespace Settings {
struct IntKey;
}

// Lists the saved queues, previews one and picks it to load; it also
// deletes them and holds the three queue options, each written the moment
// it is clicked. Unless the user touches it, it closes by itself after
// AutoCloseTimeout seconds, so an unattended start goes on.
class CQueueSelectDlg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CQueueSelectDlg)

public:
    CQueueSelectDlg(QueueFiles &files, const SettingsStore &settings, Prompts &prompts,
        QWidget *parent = nullptr);

    // After "Load": the queue file to load, else empty.
    QString selectedQueue() const { return m_selected; }
    // "Ignore status (unpack all)": load every job as not done.
    bool ignoreStatus() const;

    // One second passed: "Close [n]" counts down and the dialog closes at 0.
    void tick();
    // The user took the dialog in hand: it stays open until closed.
    void stopCountdown();

    // Runs the dialog and loads the queue picked in it.
    static void ShowQueueSelection(
        QueueFiles &files, const SettingsStore &settings, Prompts &prompts, QWidget *parent);
    // At start-up: shows it when the user wants it and a saved queue exists.
    static void ShowAtStartup(
        QueueFiles &files, const SettingsStore &settings, Prompts &prompts, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCheckBox *optionBox(const QString &text, const Settings::IntKey &key);
    void fillList();
    void showPreview();
    void load();
    void deleteSelected();
    void deleteAll();
    bool confirms() const;
    QString selectedPath() const;

    QueueFiles &m_files;
    const SettingsStore &m_settings;
    Prompts &m_prompts;
    QListWidget *m_list;
    QCheckBox *m_ignoreStatus;
    QueuePreview *m_preview;
    QPushButton *m_close;
    QTimer *m_timer;
    int m_countdown;
    QString m_selected;
};
