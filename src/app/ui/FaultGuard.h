#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

namespace quillet {

// Shows an error that no operation handled ("what" names what was being
// done, the fault gives the reason) and returns, so the program goes on with
// every document open and unchanged by the report. A fault met while an
// earlier report is still showing goes to the standard error output only.
void ReportUnhandledFault(const QString& what, std::exception_ptr fault);
// The reason an exception gives, readable by a user.
QString FaultReason(std::exception_ptr fault);

// Replaces how a report is shown (tests); an empty function restores the
// message box.
void SetFaultReporter(std::function<void(const QString& text)> reporter);

// An application object whose event delivery catches whatever an event,
// timer or slot handler throws and reports it instead of ending the program.
class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace quillet
