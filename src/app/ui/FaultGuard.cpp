/*
 * Turns exceptions that escape event handling into a message for the user instead of ending the
 * program. TGuardedApplication::notify catches whatever a delivered event throws and hands the
 * current exception to ReportUnhandledFault. That function builds the text with FaultReason,
 * writes it to standard error, and then shows it through the replaceable reporter or a message
 * box. The reporter is a function-local static shared by SetFaultReporter and every report.
 */
#include "app/ui/FaultGuard.h"

#include "app/ui/ShellUi.h"

#include <QEvent>
#include <QMessageBox>

#include <cstdio>
#include <new>
#include <stdexcept>

namespace quillet {

namespace {

std::function<void(const QString&)>& Reporter()
{
    // A function-local static exists before its first use, whatever order the static objects are
    // initialised in.
    static std::function<void(const QString&)> reporter;
    return reporter;
}

// The number of reports being shown right now; it is used as a re-entry guard.
int g_reportsShowing = 0;

} // namespace

QString FaultReason(std::exception_ptr fault)
{
    try {
        // A null fault skips the rethrow and falls through to the unknown-error text.
        if (fault) {
            std::rethrow_exception(fault);
        }
    } catch (const std::bad_alloc&) {
        return Tr("FaultNoMemory", "Not enough memory");
    } catch (const std::exception& e) {
        QString reason = FromUtf8(e.what());
        // Trailing full stops are dropped because the report text adds its own: "Disk full."
        // becomes "Disk full", so the report reads "...failed: Disk full."
        while (reason.endsWith(QLatin1Char('.'))) {
            reason.chop(1);
        }
        return reason;
    } catch (...) {
    }
    return Tr("FaultUnknown", "An unknown error");
}

void SetFaultReporter(std::function<void(const QString& text)> reporter)
{
    Reporter() = std::move(reporter);
}

void ReportUnhandledFault(const QString& what, std::exception_ptr fault)
{
    const QString text = Tr("FaultReport", "%1 failed: %2.\n\nEvery document is still open; save your work.")
                             .arg(what, FaultReason(fault));
    // Written before the guard, so a fault that turns up while another report is open still leaves
    // a trace.
    std::fprintf(stderr, "quillet: %s\n", text.toLocal8Bit().constData());
    if (g_reportsShowing > 0) {
        return;
    }
    ++g_reportsShowing;
    // The message box runs its own event loop. A handler that throws there comes back here through
    // notify, and the counter sends that report to standard error only.
    try {
        if (Reporter()) {
            Reporter()(text);
        } else {
            ShowMessage(QApplication::activeWindow(), QMessageBox::Critical, text);
        }
    } catch (...) {
        // The report itself must not end the program.
    }
    --g_reportsShowing;
}

TGuardedApplication::TGuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const QString name = receiver != nullptr && !receiver->objectName().isEmpty()
            ? receiver->objectName()
            : QString::fromLatin1(receiver != nullptr ? receiver->metaObject()->className() : "?");
        ReportUnhandledFault(Tr("FaultEvent", "Handling an event in %1").arg(name), std::current_exception());
        // False tells Qt that the event was not handled; the program carries on with its documents
        // open.
        return false;
    }
}

} // namespace quillet
