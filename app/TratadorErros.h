#pragma once
// The top-level error handler: what escapes an event handler or start-up is
// shown in a modal error box, and the event loop goes on.

#include <exception>

#include "motor/registro/TextoDoErro.h"

class QWidget;

// The main window's title, which the error box also carries.
QString tituloDaJanela();

void mostrarErro(QWidget* pai, std::exception_ptr erro);

// Runs `f`, showing whatever escapes it: no exception crosses Qt's event
// dispatch.
template <class F>
void protegido(QWidget* pai, F&& f)
{
    try {
        f();
    } catch (...) {
        mostrarErro(pai, std::current_exception());
    }
}
