/*
 * Defines Tarvo's command line for the shared parser: which options it accepts, the help it
 * prints, and how a parsed result becomes engine options, the headless stay flag and the choice
 * about file manager actions. Each option name is written once, in the anonymous namespace, and
 * used both in the rules and in the has() and valuesOf() lookups. So an option the parser accepts
 * is always the same string the lookups ask for.
 */
#include "TarvoUsage.h"

using namespace Qt::StringLiterals;

namespace {

// Each constant serves both argumentRules() and the readers below, so renaming an option here
// changes both places at once.
const QString StayFlag = u"--stay"_s;
const QString ResumeFlag = u"--resume"_s;
const QString LoadQueueOption = u"--load-queue"_s;
const QString IgnoreStatusFlag = u"--ignore-status"_s;
const QString InstallActionsFlag = u"--install-file-manager-actions"_s;
const QString RemoveActionsFlag = u"--remove-file-manager-actions"_s;

} // namespace

namespace TarvoUsage {

// Only --load-queue sits in the second group, the one option read with valuesOf() below because it
// takes a file and may be given more than once.
ArgumentRules argumentRules()
{
    return { { u"--headless"_s, StayFlag, u"--help"_s, u"--version"_s, ResumeFlag, IgnoreStatusFlag,
                 InstallActionsFlag, RemoveActionsFlag },
        { LoadQueueOption } };
}

QString helpText()
{
    // The raw string is printed unchanged by --help, so its line breaks and column alignment are
    // the output itself; its status 2 for a usage error is what main() returns when parsing fails.
    return uR"(Usage: tarvo [options] [switches]

Tarvo unpacks RAR sets and ZIP archives. While one Tarvo runs, a later start
hands its switches to it and ends as soon as they are handled.

Switches:
  /ADDDIR:DIR          scan the folder tree DIR and extract every archive set
                       found in it next to its volumes
  /ADDRAR:ARCHIVE      queue ARCHIVE (the first volume of a set) for extraction
  /DESTINATION:DIR     where the /ADDRAR: archive goes (default: next to it);
                       a DIR ending in / is created with its parents
  /TOTRAY              start without showing the window

Each argument is one unit: a switch takes the rest of its own argument as
its value, with one pair of surrounding double quotes removed (any other
double quote is part of the path), so nothing inside a path is read as a
switch. An argument without a switch continues the value before it after a
blank, as a shell splits an unquoted path. /TOTRAY counts as an argument of
its own or at the end of a switch argument, outside quotes:
/ADDDIR:"DIR" /TOTRAY. A second folder, archive or destination starts
another request; each destination goes with the archive beside it.

Options:
  --add-dir DIR        the same as /ADDDIR:DIR, DIR taken whole as given
  --add-archive FILE   the same as /ADDRAR:FILE, FILE taken whole as given
  --destination DIR    the same as /DESTINATION:DIR, DIR taken whole as given
  --to-tray            the same as /TOTRAY
  --headless           run without windows (also when no display is set)
  --stay               headless: keep running when there is nothing left to do
  --resume             load every saved queue, oldest first, and work it off
  --load-queue FILE    load the queue file FILE (may be given more than once)
  --ignore-status      with --load-queue: load every job as not done
  --list DIR...        print the first volume of every archive set in the
                       folder trees with a summary of its contents, and end;
                       extracts nothing and runs beside any other Tarvo
  --install-file-manager-actions
                       add "Scan with Tarvo" for folders to Thunar's custom
                       actions and Nautilus' scripts of this user, and end
  --remove-file-manager-actions
                       remove them again (the user's own actions stay), and end
  --help               show this help and end
  --version            show the version and end

Relative paths are taken from the folder Tarvo is started in. --resume and
--load-queue only work in the first Tarvo: a later start with them ends with
status 2.

Files:
  $XDG_CONFIG_HOME/Tarvo/Tarvo.conf   settings (default ~/.config/Tarvo)
  $XDG_STATE_HOME/Tarvo/Tarvo.log     log (default ~/.local/state/Tarvo)
  $XDG_STATE_HOME/Tarvo/queues/*.upq  saved queues, one per run not yet done
  $XDG_CONFIG_HOME/Thunar/uca.xml     Thunar's custom actions
  $XDG_DATA_HOME/nautilus/scripts/Scan with Tarvo
                                      the Nautilus script

Exit status: 0 done, 1 a failure, 2 a usage error, 3 ended by SIGINT or
SIGTERM with work left (the saved queue goes on with tarvo --resume).
)"_s;
}

// The braces fill TarvoEngine::Options by position: requests, to-tray, resume, the queue files in
// the order given, then ignore-status. A swapped pair of bools would still compile, so this order
// must follow the order of Options itself.
TarvoEngine::Options engineOptions(const ParsedArguments &arguments)
{
    return { arguments.requests, arguments.toTray, arguments.has(ResumeFlag),
        arguments.valuesOf(LoadQueueOption), arguments.has(IgnoreStatusFlag) };
}

// Read only on the headless path; main() passes it to HeadlessTarvo and never to the desktop front
// end.
bool stays(const ParsedArguments &arguments)
{
    return arguments.has(StayFlag);
}

// Install is tested first, so when both flags are given the actions are installed and the remove
// flag has no effect. With neither flag, main() goes on to run Tarvo.
std::optional<bool> fileManagerActions(const ParsedArguments &arguments)
{
    if (arguments.has(InstallActionsFlag))
        return true;
    if (arguments.has(RemoveActionsFlag))
        return false;
    return std::nullopt;
}

} // namespace TarvoUsage
