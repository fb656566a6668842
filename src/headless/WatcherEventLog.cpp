/*
 * Turns the watcher controller's signals into log lines. Passes, complete and incomplete sets,
 * sets with nothing to unpack and started programs become information; failed sets, programs that
 * could not start and refused hand-overs become errors. Every connection uses the engine as its
 * context object, so they go when the engine is destroyed. The lambdas hold the engine, controller
 * and log by reference, so the log must outlive the engine.
 */
#include "WatcherEventLog.h"

#include "common/LogSink.h"
#include "engine/VelmoEngine.h"
#include "watch/WatcherController.h"

using namespace Qt::StringLiterals;

namespace {

// Shows a program and its arguments as one line, quoting each argument that is empty or contains a
// blank: rar with x and My File becomes rar x 'My File'.
QString commandLine(const QString &program, const QStringList &arguments)
{
    QStringList shown { program };
    for (const QString &argument : arguments)
        shown << (argument.contains(u' ') || argument.isEmpty() ? u'\'' + argument + u'\''
                                                                : argument);
    return shown.join(u' ');
}

} // namespace

namespace WatcherEventLog {

void Show(VelmoEngine &engine, LogSink &log)
{
    const WatcherController &controller = engine.controller();
    QObject::connect(&controller, &WatcherController::passStarted, &engine,
        [&] { log.AddInformation(u"Pass started"_s); });
    QObject::connect(&controller, &WatcherController::setComplete, &engine,
        [&](const QString &sfv, const QString &firstVolume) {
            // The SFV part is added only when the signal gives a list name, as in "Set complete:
            // Movie.part1.rar (SFV list now Movie.sfv)".
            log.AddInformation(u"Set complete: "_s + firstVolume
                + (sfv.isEmpty() ? QString() : u" (SFV list now "_s + sfv + u')'));
        });
    QObject::connect(
        &controller, &WatcherController::setIncomplete, &engine, [&](const QString &sfv) {
            log.AddInformation(u"Set incomplete, checked again next pass: "_s + sfv);
        });
    QObject::connect(&controller, &WatcherController::setFailed, &engine,
        [&](const QString &, const QString &reason) { log.AddError(reason); });
    QObject::connect(
        &controller, &WatcherController::nothingToUnpack, &engine, [&](const QString &folder) {
            log.AddInformation(u"No archive in the complete set, nothing for Tarvo: "_s + folder);
        });
    QObject::connect(&controller, &WatcherController::tarvoStarted, &engine,
        [&](const QString &program, const QStringList &arguments) {
            log.AddInformation(u"Tarvo started: "_s + commandLine(program, arguments));
        });
    QObject::connect(&controller, &WatcherController::tarvoStartFailed, &engine,
        [&](const QString &program, const QStringList &arguments) {
            log.AddError(u"Tarvo could not be started, the set is tried again next pass: "_s
                + commandLine(program, arguments));
        });
    QObject::connect(&controller, &WatcherController::handOverRefused, &engine,
        [&](const QString &firstVolume, const QString &reason) {
            log.AddError(
                u"Not handed to Tarvo, tried again next pass: "_s + firstVolume + u": "_s + reason);
        });
    QObject::connect(&controller, &WatcherController::postExecutionStarted, &engine,
        [&](const QString &program, const QStringList &arguments) {
            log.AddInformation(u"Post execution started: "_s + commandLine(program, arguments));
        });
    QObject::connect(&controller, &WatcherController::postExecutionFailed, &engine,
        [&](const QString &program, const QStringList &arguments) {
            log.AddError(
                u"Post execution could not be started: "_s + commandLine(program, arguments));
        });
    QObject::connect(&controller, &WatcherController::passEnded, &engine, [&] {
        // A run of a single pass announces no next pass; otherwise the controller's countdown text
        // says when the next one comes.
        if (!engine.once())
            log.AddInformation(u"Pass ended; the next one in "_s + controller.countdownText());
    });
}

} // namespace WatcherEventLog
