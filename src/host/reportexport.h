#pragma once

#include <QDateTime>

#include <functional>

namespace module {

// Called by LibExit before anything else is released: report windows still open must not
// outlive the data module they read from. Idle windows are deleted at once; a window in
// the middle of a command (its preview or print dialog open) has its preview closed, is
// hidden and is deleted as soon as control returns to the event loop.
void releaseReportWindows();

// True while code of a report window is on the stack: one still in its export (being built,
// or in its modal exec), or one whose preview or print command runs (its dialog's loop nested
// in the host's).
bool reportCodeRunning();

// True while LibExit, from any host, would free what code on the stack still uses: a command
// of a report window runs (reading data, its preview, its print dialog), or a modal dialog or
// message of the module is open (the clock warning, an error box over a window), other than
// a report window's own modal loop, which LibExit ends cleanly.
bool moduleCodeBusy();

// The body of Ex_F_RResumoDesclassificacoesRastreabilidade: a new report window, the
// server's clock, then a modal show after the clock check or a non-modal show without it.
void openReportWindow(bool modal);

// Clocks more than 0.125 day (3 hours) apart, in either direction, refuse a modal open;
// exactly 0.125 still opens. Both values in the platform's day count.
bool clocksAgree(double server, double local);

// The workstation clock the check reads (tests); an empty function restores the real one.
void setLocalClock(std::function<QDateTime()> clock);

// Report windows alive (modal ones only while shown).
int openReportWindowCount();

} // namespace module
