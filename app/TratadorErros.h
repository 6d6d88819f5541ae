#pragma once
// The top-level error handler: what escapes an event handler or start-up is
// shown in a modal error box, and the event loop goes on.

#include <QString>
#include <exception>

class QWidget;

// The application's title: the executable's name without its directory and
// without everything from its first full stop, the first letter kept and the
// others in lower case.
QString tituloDaAplicacao();
// The innermost message, with a full stop added unless it ends in a full
// stop or in a character that comes before it in code order.
QString textoDoErro(std::exception_ptr erro);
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
