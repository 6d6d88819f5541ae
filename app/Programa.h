#pragma once
// The window program from start to end: the application, Qt's translations,
// the handling of SIGINT and SIGTERM, the main window and its event loop.
// Returns the program's exit code: the headless command's for the window's
// last run (app/CodigoDeSaida.h), 0 before any.

#include <functional>

class TJanelaMain;

// `depoisDeCriar`, when given, gets the window once it is made and before the
// event loop runs (a driver that measures or tests the program uses it).
int executarPrograma(int argc, char** argv, const std::function<void(TJanelaMain&)>& depoisDeCriar = {});
