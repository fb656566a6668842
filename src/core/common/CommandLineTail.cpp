/*
 * Turns an argument vector into the program's own options plus command-line tails for the switch
 * grammar. ParseArguments copies plain arguments and "/SWITCH:value" arguments into Tails, turns
 * the alias options and --to-tray into switch text, and keeps the rest as flags or values.
 * appendSwitch quotes and resolves each switch value before it goes in. Tails starts a new group
 * whenever a switch repeats within the current one, and joined makes each group one tail separated
 * by blanks.
 */
#include "common/CommandLineTail.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

struct Alias
{
    QLatin1StringView option;
    QLatin1StringView switchName;
};

constexpr Alias valueAliases[] = {
    { "--add-dir"_L1, "/ADDDIR:"_L1 },
    { "--add-archive"_L1, "/ADDRAR:"_L1 },
    { "--destination"_L1, "/DESTINATION:"_L1 },
};

constexpr QLatin1StringView pathSwitches[] = { "/ADDDIR:"_L1, "/ADDRAR:"_L1, "/DESTINATION:"_L1 };

// Collects the parts of the tails. The grammar acts on one archive, one
// destination and one folder per tail, so a second one starts a new tail:
// each --destination goes with the --add-archive beside it.
class Tails
{
public:
    // For example, --add-archive a --destination d --add-archive b gives `/ADDRAR:"a"
    // /DESTINATION:"d"` and then `/ADDRAR:"b"`. A plain part starts a group only when there is
    // none yet.
    void add(const QString &part, QLatin1StringView switchName = {})
    {
        if (!switchName.isEmpty()) {
            // Switch names compare by their text. A repeated switch opens a new group, and the
            // list of seen switches starts again with it.
            if (m_groups.isEmpty() || m_switches.contains(switchName)) {
                m_groups.append(QStringList());
                m_switches.clear();
            }
            m_switches << switchName;
        } else if (m_groups.isEmpty()) {
            m_groups.append(QStringList());
        }
        m_groups.last() << part;
    }

    QStringList joined() const
    {
        QStringList tails;
        for (const QStringList &group : m_groups)
            tails << group.join(u' ');
        return tails;
    }

private:
    QList<QStringList> m_groups;
    QList<QLatin1StringView> m_switches;
};

// "/SWITCH:value" with the value quoted and, when relative, resolved against
// the caller's folder: the running instance that acts on it has another one.
bool appendSwitch(Tails &tails, QLatin1StringView name, const QString &value,
    const QString &workingDirectory, QString &error)
{
    // A value already in quotes goes in as given and is not made absolute.
    if (value.startsWith(u'"')) {
        tails.add(name + value, name);
        return true;
    }
    // A quote anywhere else cannot be wrapped in quotes, so it is refused and the whole parse
    // stops.
    if (value.contains(u'"')) {
        error = u"a path with a double quote cannot be passed: "_s + value;
        return false;
    }
    // Empty stays empty, giving a switch followed by `""`.
    const QString path = value.isEmpty() ? value : QDir(workingDirectory).absoluteFilePath(value);
    tails.add(name + u'"' + path + u'"', name);
    return true;
}

} // namespace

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
    Tails parts;
    bool optionsEnded = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);

        if (optionsEnded || !argument.startsWith(u"--"_s)) {
            const auto it = std::find_if(std::begin(pathSwitches), std::end(pathSwitches),
                [&](QLatin1StringView s) { return argument.startsWith(s); });
            // A switch with nothing after it, such as a bare "/ADDDIR:", goes in as a plain part
            // and starts no tail.
            if (it != std::end(pathSwitches) && argument.size() > it->size()) {
                if (!appendSwitch(
                        parts, *it, argument.mid(it->size()), workingDirectory, parsed.error))
                    return parsed;
            } else {
                parts.add(argument);
            }
            continue;
        }
        // Reached only before options end, since the first branch takes every argument after that;
        // a later "--" becomes a plain part.
        if (argument == u"--"_s) {
            optionsEnded = true;
            continue;
        }

        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        const bool inlineValue = equals >= 0;

        if (name == u"--to-tray"_s || rules.flags.contains(name)) {
            if (inlineValue) {
                parsed.error = u"option "_s + name + u" takes no value"_s;
                return parsed;
            }
            // --to-tray becomes the grammar's own "/TOTRAY" part in the current tail.
            if (name == u"--to-tray"_s)
                parts.add(u"/TOTRAY"_s);
            else
                parsed.flags.insert(name);
            continue;
        }

        const auto alias = std::find_if(std::begin(valueAliases), std::end(valueAliases),
            [&](const Alias &a) { return name == a.option; });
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
        } else {
            parsed.error = u"option "_s + name + u" needs a value"_s;
            return parsed;
        }
        if (value.isEmpty()) {
            parsed.error = u"option "_s + name + u" needs a value"_s;
            return parsed;
        }

        // Alias values go through appendSwitch like typed switches; the program's own values stay
        // raw.
        if (alias != std::end(valueAliases)) {
            if (!appendSwitch(parts, alias->switchName, value, workingDirectory, parsed.error))
                return parsed;
        } else {
            parsed.values.append({ name, value });
        }
    }

    // No switches and no plain arguments give no tails.
    parsed.tails = parts.joined();
    return parsed;
}
