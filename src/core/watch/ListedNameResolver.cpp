#include "watch/ListedNameResolver.h"

#include "watch/FolderListing.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

ListedNameResolver::ListedNameResolver(const QString &folder)
    : m_folder(folder.endsWith(u'/') ? folder : folder + u'/')
{ }

QString ListedNameResolver::ResolveListedName(const QString &name)
{
    // The list is untrusted: nothing it names may lead out of its folder.
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/')
        || name.contains(QChar(u'\0')))
        return QString();

    const QString exact = m_folder + name;
    struct stat info;
    if (::lstat(QFile::encodeName(exact).constData(), &info) == 0 || errno != ENOENT)
        return exact; // present, or a failure that opening will report

    if (!m_names) {
        m_names.emplace();
        for (const FolderListing::Item &item : FolderListing::read(m_folder))
            m_names->append(item.name);
    }
    for (const QString &candidate : std::as_const(*m_names)) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return m_folder + candidate;
    }
    return QString();
}
