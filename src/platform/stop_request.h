// A user's request to stop (Ctrl-C, or SIGTERM natively) as a program's host takes it and as
// long work anywhere in the process sees it, without any module but the host's installing a
// handler for it.
//
// The host holds the requests before it starts the work: natively SIGINT and SIGTERM are blocked
// in its thread (and so in every thread made after), so that one sent stays pending for the
// process; on Windows a console control handler notes the first Ctrl-C or Ctrl-Break in the
// process's environment. Long work (a plug-in's own copy of this seam included) asks
// stopRequested() at its safe points and ends there as if its time had run out; the host takes
// the request when the work is done (takeStopRequest) and ends the program.
//
// A second request on Windows ends the process at once, as an unheld Ctrl-C does; natively a
// second signal of a kind already pending is that one (SIGKILL and SIGQUIT still end it).
#pragma once

// Holds the stop requests from now on; false when the system refused. Called once, by the
// program's host, before it makes any thread.
bool holdStopRequests();

// Whether a stop request is waiting; false in a process whose host holds none. Cheap enough for
// every directory of a walk (one system call natively, an environment look-up on Windows).
bool stopRequested();

// Takes the waiting stop request: true when there was one (natively the pending signal is
// consumed).
bool takeStopRequest();
