/*
 * Parses an argument vector into the program's own options and a list of scan and extract
 * requests, and writes a request back as arguments. ParseArguments walks the arguments once.
 * Options that begin with "--" are split off by name, while "/ADDDIR:", "/ADDRAR:" and
 * "/DESTINATION:" open a value that later plain arguments may extend. closeSwitch passes each
 * finished value through switchValue into RequestGroups, which pairs values into requests and
 * remembers whether a destination ever stood alone; the final close reports that. RequestArguments
 * writes quoted switches that ParseArguments reads back unchanged.
 */
#include "common/CommandLineArguments.h"

#include <QDir>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The enumerators index switchNames and the value slots of RequestGroups, so their order must
// match the order of switchNames.
enum class Switch { AddDir, AddRar, Destination };

// A switch, or the "--" option that stands for it.
struct SwitchName
{
    QLatin1StringView text;
    Switch which;
};

// Matched by case-sensitive prefix, in this order; the first match wins.
constexpr SwitchName switchNames[] = {
    { "/ADDDIR:"_L1, Switch::AddDir },
    { "/ADDRAR:"_L1, Switch::AddRar },
    { "/DESTINATION:"_L1, Switch::Destination },
};

// Matched by whole option name. Their values skip switchValue, so quotes and a trailing " /TOTRAY"
// in them stay part of the path.
constexpr SwitchName valueAliases[] = {
    { "--add-dir"_L1, Switch::AddDir },
    { "--add-archive"_L1, Switch::AddRar },
    { "--destination"_L1, Switch::Destination },
};

constexpr QLatin1StringView ToTray = "/TOTRAY"_L1;
constexpr QLatin1StringView TrailingToTray = " /TOTRAY"_L1;

QLatin1StringView nameOf(Switch which)
{
    return switchNames[std::size_t(which)].text;
}

const SwitchName *switchAt(const QString &argument)
{
    for (const SwitchName &name : switchNames) {
        if (argument.startsWith(name.text))
            return &name;
    }
    return nullptr;
}

// Collects the values into requests. A request takes one folder, one
// archive and one destination; a second one of these starts the next.
class RequestGroups
{
public:
    // A second value for a slot already filled closes the current group first. For example,
    // /ADDRAR:a /DESTINATION:d /ADDRAR:b gives Extract a into d, then Extract b with no
    // destination. The result of close is ignored here, but its flag stays set for the final
    // close.
    void add(Switch which, const QString &value)
    {
        if (m_values[slot(which)])
            close();
        m_values[slot(which)] = value;
    }

    // False when a destination was given without a folder or an archive.
    bool close()
    {
        const std::optional<QString> &folder = m_values[slot(Switch::AddDir)];
        const std::optional<QString> &archive = m_values[slot(Switch::AddRar)];
        const QString destination = m_values[slot(Switch::Destination)].value_or(QString());
        const bool alone = !folder && !archive && m_values[slot(Switch::Destination)];
        // When a folder and an archive share a group, the scan comes first and both get the same
        // destination.
        if (folder)
            m_requests.append({ CommandRequest::Kind::Scan, *folder, destination });
        if (archive)
            m_requests.append({ CommandRequest::Kind::Extract, *archive, destination });
        // Clears every slot; a close on empty slots adds nothing and leaves the flag as it was.
        m_values = {};
        // The flag is sticky: one group with only a destination makes every later close return
        // false, the final one in ParseArguments included.
        m_destinationAlone = m_destinationAlone || alone;
        return !m_destinationAlone;
    }

    QList<CommandRequest> requests() const { return m_requests; }

private:
    static std::size_t slot(Switch which) { return std::size_t(which); }

    std::array<std::optional<QString>, 3> m_values;
    QList<CommandRequest> m_requests;
    bool m_destinationAlone = false;
};

// A path as the running instance needs it: it has another current folder.
QString absolute(const QString &path, const QString &workingDirectory)
{
    // Empty stays empty, so a switch without a value reaches the request as an empty path;
    // resolving it would give the working folder instead.
    return path.isEmpty() ? path : QDir(workingDirectory).absoluteFilePath(path);
}

// The value of a switch argument. A trailing " /TOTRAY" outside quotes is
// that switch, as in `/ADDDIR:"folder" /TOTRAY` given as one argument; one
// pair of surrounding quotes goes, any other quote is part of the path.
QString switchValue(QString raw, const QString &workingDirectory, bool &toTray)
{
    // Repeated trailing " /TOTRAY" parts are stripped only while the quotes before them are even
    // in number. For example, `"/a b" /TOTRAY` has two quotes before it, so the part goes and the
    // value becomes /a b; `"/a /TOTRAY` has one, so the text stays in the path.
    while (raw.endsWith(TrailingToTray)
        && raw.first(raw.size() - TrailingToTray.size()).count(u'"') % 2 == 0) {
        raw.chop(TrailingToTray.size());
        toTray = true;
    }
    // A lone `"` of size 1 is kept as it is.
    if (raw.size() >= 2 && raw.startsWith(u'"') && raw.endsWith(u'"'))
        raw = raw.sliced(1, raw.size() - 2);
    return absolute(raw, workingDirectory);
}

QString quoted(const QString &value)
{
    return u'"' + value + u'"';
}

} // namespace

// Every value given for the option, in argument order, duplicates included.
QStringList ParsedArguments::valuesOf(const QString &option) const
{
    QStringList result;
    for (const auto &[name, value] : values) {
        if (name == option)
            result << value;
    }
    return result;
}

ParsedArguments ParseArguments(
    const QStringList &arguments, const ArgumentRules &rules, const QString &workingDirectory)
{
    ParsedArguments parsed;
    RequestGroups groups;
    bool optionsEnded = false;

    // The switch whose value later arguments may still continue.
    std::optional<Switch> open;
    QString openValue;
    // Must run before any argument that is not a continuation, or that argument would be glued
    // onto the open value.
    const auto closeSwitch = [&] {
        if (open)
            groups.add(*open, switchValue(openValue, workingDirectory, parsed.toTray));
        open.reset();
    };

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Checked first, so parsing stops at the first such argument.
        if (argument.contains(QChar(0))) {
            parsed.error = u"an argument holds a NUL character"_s;
            return parsed;
        }
        // Only the first "--" ends options. A later one is an unknown argument, or continues a
        // switch value if one is open.
        if (argument == u"--"_s && !optionsEnded) {
            optionsEnded = true;
            continue;
        }

        if (optionsEnded || !argument.startsWith(u"--"_s)) {
            if (const SwitchName *name = switchAt(argument)) {
                closeSwitch();
                open = name->which;
                openValue = argument.sliced(name->text.size());
            } else if (argument == ToTray) {
                closeSwitch();
                parsed.toTray = true;
            } else if (open) {
                // A shell split an unquoted path at its blank.
                openValue += u' ' + argument;
            } else {
                parsed.error = u"unknown argument "_s + argument;
                return parsed;
            }
            continue;
        }
        // An option ends any open switch value, so `/ADDDIR:/a --headless` keeps /a whole.
        closeSwitch();

        // "--add-dir=/x" splits into the name --add-dir and the value /x; without '=', the whole
        // argument is the name.
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        const bool inlineValue = equals >= 0;

        // --to-tray is built in and needs no entry in the rules.
        if (name == u"--to-tray"_s || rules.flags.contains(name)) {
            if (inlineValue) {
                parsed.error = u"option "_s + name + u" takes no value"_s;
                return parsed;
            }
            if (name == u"--to-tray"_s)
                parsed.toTray = true;
            else
                parsed.flags.insert(name);
            continue;
        }

        const auto alias = std::find_if(std::begin(valueAliases), std::end(valueAliases),
            [&](const SwitchName &a) { return name == a.text; });
        const bool known = alias != std::end(valueAliases) || rules.valueOptions.contains(name);
        if (!known) {
            parsed.error = u"unknown option "_s + name;
            return parsed;
        }

        QString value;
        if (inlineValue) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments.at(++i);
        }
        // Covers both a missing next argument and an empty inline value such as "--destination=".
        if (value.isEmpty()) {
            parsed.error = u"option "_s + name + u" needs a value"_s;
            return parsed;
        }
        if (value.contains(QChar(0))) {
            parsed.error = u"an argument holds a NUL character"_s;
            return parsed;
        }

        // Aliases join the request groups like their switches, made absolute; the program's own
        // value options keep their raw text.
        if (alias != std::end(valueAliases))
            groups.add(alias->which, absolute(value, workingDirectory));
        else
            parsed.values.append({ name, value });
    }
    // The last open switch value is closed only here.
    closeSwitch();

    // For example, "/DESTINATION:/d" alone forms a group with no folder and no archive.
    if (!groups.close()) {
        parsed.error = nameOf(Switch::Destination) + u" is given without "_s
            + nameOf(Switch::AddRar) + u" beside it"_s;
        return parsed;
    }
    parsed.requests = groups.requests();
    return parsed;
}

QStringList RequestArguments(const CommandRequest &request, bool toTray)
{
    const Switch which
        = request.kind == CommandRequest::Kind::Scan ? Switch::AddDir : Switch::AddRar;
    // The path is always quoted, even when empty: `/ADDRAR:""` reads back as an empty path. A
    // destination is written only when it is not empty.
    QStringList arguments { nameOf(which) + quoted(request.path) };
    if (!request.destination.isEmpty())
        arguments << nameOf(Switch::Destination) + quoted(request.destination);
    if (toTray)
        arguments << ToTray;
    return arguments;
}
