/*
 * Makes the title and the message a user reads when a run ends in an error, from the executable's
 * file name and the exception caught.
 */
#include "motor/registro/TextoDoErro.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "db/firebird/Erro.h"

QString tituloDaAplicacao()
{
    QString nome = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const qsizetype ponto = nome.indexOf(u'.');
    if (ponto >= 0)
        nome.truncate(ponto);
    return nome.left(1) + nome.mid(1).toLower();
}

// `erro` must hold an exception, as rethrowing an empty pointer is undefined. One of neither kind
// below gives an empty text.
QString textoDoErro(std::exception_ptr erro)
{
    QString texto;
    try {
        std::rethrow_exception(erro);
    } catch (const Erro& e) {
        texto = e.mensagemInterna();
    } catch (const std::exception& e) {
        texto = QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QString();
    }
    if (!texto.isEmpty() && texto.back() > u'.')
        texto += u'.';
    return texto;
}
