#pragma once
// How an error that ends a run reads, in the window's error box and on the
// headless command's standard error alike.

#include <QString>
#include <exception>

// The application's title: the executable's name without its directory and
// without everything from its first full stop, the first letter kept and the
// others in lower case.
QString tituloDaAplicacao();
// The innermost message, with a full stop added unless it ends in a full
// stop or in a character that comes before it in code order.
QString textoDoErro(std::exception_ptr erro);
