/*
 * Turns the update check's signals into message boxes shown through Prompts, each one connected
 * queued. When another version is found, the user is asked whether to download it; on Yes, the
 * page opener is called, and if it fails another box reports this. The other results become plain
 * notices: no update available, no update host set (naming the settings file), or an update host
 * that is malformed.
 */
#include "tarvo/WebUpdateNotice.h"

#include "update/UpdateCheck.h"
#include "widgets/Prompts.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

namespace {

const QString NoticeCaption = u"Tarvo - Webupdate notice"_s;
const QString Caption = u"Tarvo - Webupdate"_s;

} // namespace

// openPage is stored and called only when the user answers Yes to a download.
WebUpdateNotice::WebUpdateNotice(UpdateCheck &check, Prompts &prompts, QString settingsFile,
    PageOpener openPage, QObject *parent)
    : QObject(parent)
    , m_prompts(prompts)
    , m_settingsFile(std::move(settingsFile))
    , m_openPage(std::move(openPage))
{
    // Queued: a box never opens while the socket is still reporting.
    connect(&check, &UpdateCheck::otherVersionAvailable, this, &WebUpdateNotice::offerDownload,
        Qt::QueuedConnection);
    connect(
        &check, &UpdateCheck::noUpdateAvailable, this,
        [this] { tell(u"There is no available updates"_s); }, Qt::QueuedConnection);
    connect(
        &check, &UpdateCheck::noUpdateHost, this,
        [this] {
            tell(u"No update host is set. Name one as UpdateHost in the [Settings] group of %1"_s
                     .arg(m_settingsFile));
        },
        Qt::QueuedConnection);
    connect(
        &check, &UpdateCheck::invalidUpdateHost, this,
        [this](const QString &setting) {
            tell(
                u"The update host \"%1\" is not a host name with an optional :port"_s.arg(setting));
        },
        Qt::QueuedConnection);
}

WebUpdateNotice::PageOpener WebUpdateNotice::defaultOpener()
{
    // Returns whether QDesktopServices could hand the URL to a handler.
    return [](const QUrl &page) { return QDesktopServices::openUrl(page); };
}

void WebUpdateNotice::offerDownload(
    const QString &current, const QString &available, const QUrl &page)
{
    const QString question = u"There is a new version of Tarvo available, do you want to "
                             "download it now?!\n\nUpdates may fix some bugs you have "
                             "encountered :)\nCurrent installed version: "_s
        + current + u"\nAvailable version: "_s + available;
    // A No answer ends here, without opening anything.
    if (!m_prompts.askYesNo(question, NoticeCaption))
        return;
    // When the page cannot be opened, the box names its address so the user can open it
    // themselves.
    if (!m_openPage(page))
        tell(u"No web browser could open %1"_s.arg(page.toString()));
}

void WebUpdateNotice::tell(const QString &text)
{
    // Every notice uses this one caption; only the download question uses NoticeCaption.
    m_prompts.inform(text, Caption);
}
