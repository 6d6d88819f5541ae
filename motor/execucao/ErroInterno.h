#pragma once
// The embedded Firebird engine runs inside the tool's process, and on a write
// it cannot make (a disk that filled up in the middle of a statement) it can
// let one of its own exceptions escape through a frame that allows none: the
// C++ runtime would then abort the process ("terminate called after throwing
// an instance of 'Firebird::status_exception'", SIGABRT, exit 134), where no
// handler of the tool is ever reached. The statement's transaction is not
// committed, exactly as after a kill, and the next run resumes from there.

// Installed once at start-up: such an end, or any other exception that
// nothing can catch, writes what happened and what to do on standard error
// and ends the process with exit code 2 instead of an abort.
void terminarComMensagemEmErroInterno();
