// Stopping a run cleanly on SIGTERM or SIGINT, and messages that can't stop it.
//
// The handlers only record the signal. The run then starts no new load, task
// or file; each file being written is finished (a file is never left half
// written, nor its temporary behind), and the command ends with status
// 128 + the signal once the running tasks have come to a file boundary. A
// second signal ends the process at once with 128 + that signal, removing the
// named temporary files of the writes under way first.
#pragma once

namespace smelter::cli {

// Installs the handlers of SIGTERM and SIGINT (a signal that was ignored when
// the program started stays ignored, as its starter asked) and ignores
// SIGPIPE: a message written to a reader that went away fails on its own
// and stops nothing. The handlers do not restart what they interrupt: a model
// file being read when the stop is asked for fails to load (and the run ends
// as stopped); writes go on to their end.
void InstallSignalHandlers();

// The signal that asked the run to stop, or 0 while it goes on.
int StopSignal();

// Asks the run to stop, as the handlers do (the first request counts).
void RequestStop(int sig);
// Forgets a request (tests run several flows in one process).
void ClearStopRequest();

}  // namespace smelter::cli
