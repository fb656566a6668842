#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class Prompts;
class UpdateCheck;

// What the update check found, in message boxes over the main window: the
// question whether to download another version, whose "Yes" opens the
// download page in the user's web browser, and the boxes that answer a
// check the user asked for.
class WebUpdateNotice final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebUpdateNotice)

public:
    // Opens a page in the web browser; false when none could.
    using PageOpener = std::function<bool(const QUrl &)>;

    WebUpdateNotice(UpdateCheck &check, Prompts &prompts, QString settingsFile,
        PageOpener openPage = defaultOpener(), QObject *parent = nullptr);

    static PageOpener defaultOpener();

private:
    void offerDownload(const QString &current, const QString &available, const QUrl &page);
    void tell(const QString &text);

    Prompts &m_prompts;
    QString m_settingsFile;
    PageOpener m_openPage;
};
