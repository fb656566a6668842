/*
 * Adds or removes a "Scan with Tarvo" action in two file managers. For Thunar, updateThunar()
 * reads uca.xml. mergeThunarActions() then works in two passes: findOurActions() numbers the
 * action elements and notes which carry ThunarActionId, and a copying pass drops those and, when a
 * program is given, appends one fresh action before the closing tag. The file is written only when
 * the bytes changed. For Nautilus, a shell script is written and marked executable. An empty
 * program means removal throughout. install() and remove() run both parts independently and
 * collect every failure.
 */
#include "platform/FileManagerActions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("FileManagerActions", text);
}

// A single-quoted shell word: nothing inside it is expanded.
QString shellWord(const QString &text)
{
    QString quoted = text;
    // Each quote closes the word, adds an escaped quote and reopens it. For example, it's becomes
    // 'it'\''s'.
    quoted.replace(u"'"_s, u"'\\''"_s);
    return u'\'' + quoted + u'\'';
}

// The command Thunar runs: the folder reaches the shell as $1 and the
// program as $0, so no name is ever read as shell code.
QString startCommand(const QString &program)
{
    // sh -c takes the first following word as $0 and the next as $1, so the quoted program becomes
    // $0 and the path Thunar puts for %f becomes $1. The inner text only ever expands "$0" and
    // "$1" inside double quotes.
    return u"sh -c 'exec \"$0\" \"/ADDDIR:\\\"$1\\\"\"' "_s + shellWord(program) + u" %f"_s;
}

// The script rebuilds its arguments from the newline-separated selection variable when it is set,
// skipping empty lines. The for loop's list is expanded once at its start, so each pass appends a
// /ADDDIR argument (for folders only) and shifts off one original. At the end only the new
// arguments remain; with none, it exits without starting the program.
QString nautilusScriptText(const QString &program)
{
    return u"#!/bin/sh\n"
           "# Scan with Tarvo: starts Tarvo on the selected folders, each handed over\n"
           "# as one argument whatever its name holds.\n"
           "program="_s
        + shellWord(program) + uR"(
if [ -n "${NAUTILUS_SCRIPT_SELECTED_FILE_PATHS:-}" ]; then
    set --
    while IFS= read -r folder; do
        [ -n "$folder" ] && set -- "$@" "$folder"
    done <<SELECTED
$NAUTILUS_SCRIPT_SELECTED_FILE_PATHS
SELECTED
fi
for folder in "$@"; do
    [ -d "$folder" ] && set -- "$@" "/ADDDIR:\"$folder\""
    shift
done
[ $# -gt 0 ] || exit 0
exec "$program" "$@"
)"_s;
}

void writeThunarAction(QXmlStreamWriter &xml, const QString &program)
{
    // The explicit newlines and tabs lay the action out one field per line, since the writer adds
    // no formatting of its own.
    xml.writeCharacters(u"\n"_s);
    xml.writeStartElement(u"action"_s);
    const auto field = [&xml](const QString &name, const QString &value) {
        xml.writeCharacters(u"\n\t"_s);
        xml.writeTextElement(name, value);
    };
    field(u"icon"_s, u"tarvo"_s);
    field(u"name"_s, tr("Scan with Tarvo"));
    field(u"submenu"_s, QString());
    field(u"unique-id"_s, FileManagerActions::ThunarActionId);
    field(u"command"_s, startCommand(program));
    field(u"description"_s, tr("Finds the archive sets in the folder and extracts them"));
    field(u"range"_s, QString());
    field(u"patterns"_s, u"*"_s);
    xml.writeCharacters(u"\n\t"_s);
    xml.writeEmptyElement(u"directories"_s);
    xml.writeCharacters(u"\n"_s);
    xml.writeEndElement();
}

// The places (counted among the actions) of the actions that are ours.
bool findOurActions(const QByteArray &text, QSet<int> *ours, QString *error)
{
    QXmlStreamReader xml(text);
    // Starts at -1 so the first action counts as 0. The copying pass in mergeThunarActions counts
    // the same way.
    int action = -1;
    bool rootSeen = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (!rootSeen) {
            rootSeen = true;
            // The first start element must be <actions>. Any other document is refused, and the
            // file is left untouched.
            if (xml.name() != u"actions"_s) {
                *error = tr("it holds no list of actions");
                return false;
            }
        } else if (xml.name() == u"action"_s) {
            ++action;
        } else if (xml.name() == u"unique-id"_s
            && xml.readElementText().trimmed() == FileManagerActions::ThunarActionId) {
            ours->insert(action);
        }
    }
    if (xml.hasError()) {
        *error = tr("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    if (!rootSeen) {
        *error = tr("it holds no list of actions");
        return false;
    }
    return true;
}

QString writeFile(const QString &path, const QByteArray &content)
{
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return tr("Could not create the folder %1").arg(QDir::toNativeSeparators(folder));
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
        if (file.commit())
            return {};
    }
    return tr("Could not write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
}

// Reads, merges and writes uca.xml; a file that cannot be read as actions
// stays exactly as it is.
QString updateThunar(const QString &program)
{
    const QString path = FileManagerActions::thunarFile();
    QByteArray existing;
    QFile file(path);
    // A missing file with nothing to install needs no work, so removal never creates an empty
    // uca.xml.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return tr("Could not read %1: %2")
                .arg(QDir::toNativeSeparators(path), file.errorString());
        existing = file.readAll();
    } else if (program.isEmpty()) {
        return {};
    }
    QByteArray merged;
    QString error;
    if (!FileManagerActions::mergeThunarActions(existing, program, &merged, &error))
        return tr("Thunar's actions in %1 were left as they are: %2")
            .arg(QDir::toNativeSeparators(path), error);
    // When nothing changed (our action is already present and identical, or was never there), the
    // file is not rewritten.
    if (merged == existing)
        return {};
    return writeFile(path, merged);
}

} // namespace

namespace FileManagerActions {

QString thunarFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + u"/Thunar/uca.xml"_s;
}

QString nautilusScript()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + u"/nautilus/scripts/Scan with Tarvo"_s;
}

QString thisProgram()
{
    const QString own = QCoreApplication::applicationFilePath();
    const QString onPath = QStandardPaths::findExecutable(u"tarvo"_s);
    // Comparing canonical paths also treats a link on PATH that leads to this binary as the same
    // program, so the command stays the short "tarvo".
    if (!onPath.isEmpty()
        && QFileInfo(onPath).canonicalFilePath() == QFileInfo(own).canonicalFilePath())
        return u"tarvo"_s;
    return own;
}

bool mergeThunarActions(
    const QByteArray &existing, const QString &program, QByteArray *merged, QString *error)
{
    merged->clear();
    QXmlStreamWriter out(merged);
    // A blank file gets a fresh document holding only our action. With an empty program, merged
    // stays empty and the result is still true.
    if (existing.trimmed().isEmpty()) {
        if (!program.isEmpty()) {
            out.writeStartDocument();
            out.writeCharacters(u"\n"_s);
            out.writeStartElement(u"actions"_s);
            writeThunarAction(out, program);
            out.writeCharacters(u"\n"_s);
            out.writeEndElement();
            out.writeEndDocument();
            merged->append('\n');
        }
        return true;
    }

    QSet<int> ours;
    if (!findOurActions(existing, &ours, error))
        return false;
    // With nothing to drop and nothing to add, the bytes are copied unchanged.
    if (ours.isEmpty() && program.isEmpty()) {
        *merged = existing;
        return true;
    }

    // Copies every token but our old actions; the blanks before a dropped
    // action go with it, so merging again changes nothing.
    QXmlStreamReader in(existing);
    // Depth 1 is inside <actions>. skipUntil holds the depth at which a dropped action ends. For
    // example, <action> at depth 1 sets skipUntil 1 and depth 2; a nested element goes to 3 and
    // back to 2; </action> brings depth to 1, which ends the skip.
    int depth = 0;
    int action = -1;
    int skipUntil = -1;
    QString pendingBlanks;
    while (!in.atEnd()) {
        in.readNext();
        // findOurActions has already parsed the whole text without error, so this break only stops
        // the loop at an unexpected token.
        if (in.tokenType() == QXmlStreamReader::Invalid)
            break;
        if (skipUntil >= 0) {
            if (in.isStartElement())
                ++depth;
            else if (in.isEndElement() && --depth == skipUntil)
                skipUntil = -1;
            continue;
        }
        if (depth == 1 && in.isWhitespace()) {
            pendingBlanks += in.text();
            continue;
        }
        // The action counter advances only for action elements directly under <actions>; the &&
        // order keeps other tokens from counting.
        if (in.isStartElement() && depth == 1 && in.name() == u"action"_s
            && ours.contains(++action)) {
            pendingBlanks.clear();
            skipUntil = depth++;
            continue;
        }
        // The new action goes just before </actions>, so it always ends up last and appears
        // exactly once.
        if (in.isEndElement() && depth == 1 && !program.isEmpty())
            writeThunarAction(out, program);
        // The buffered blanks precede the token they came before. A closing </actions> with no
        // blanks still gets its own line.
        if (!pendingBlanks.isEmpty() || (in.isEndElement() && depth == 1))
            out.writeCharacters(pendingBlanks.isEmpty() ? u"\n"_s : pendingBlanks);
        pendingBlanks.clear();
        if (in.isStartElement())
            ++depth;
        else if (in.isEndElement())
            --depth;
        out.writeCurrentToken(in);
        // The reader keeps no blanks outside the list; each line gets its own.
        if (depth == 0 && !in.isEndDocument())
            out.writeCharacters(u"\n"_s);
    }
    if (!merged->endsWith('\n'))
        merged->append('\n');
    return true;
}

QStringList install(const QString &program)
{
    QStringList failures;
    // Each part's failure is recorded without stopping the other part.
    if (const QString reason = updateThunar(program); !reason.isEmpty())
        failures << reason;
    const QString script = nautilusScript();
    if (const QString reason = writeFile(script, nautilusScriptText(program).toUtf8());
        !reason.isEmpty())
        failures << reason;
    else if (!QFile::setPermissions(script,
                 QFile::permissions(script) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
        failures << tr("Could not make %1 executable").arg(QDir::toNativeSeparators(script));
    return failures;
}

QStringList remove()
{
    QStringList failures;
    // An empty program makes updateThunar drop our action and add none.
    if (const QString reason = updateThunar({}); !reason.isEmpty())
        failures << reason;
    const QString script = nautilusScript();
    QFile file(script);
    // A dangling link makes exists() false, so isSymLink also lets such a link be removed.
    if ((file.exists() || QFileInfo(script).isSymLink()) && !file.remove())
        failures << tr("Could not remove %1: %2")
                        .arg(QDir::toNativeSeparators(script), file.errorString());
    return failures;
}

} // namespace FileManagerActions
