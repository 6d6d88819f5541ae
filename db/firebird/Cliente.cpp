/*
 * Wraps the Firebird client's calls so that their failures arrive as an Erro. The parameter block
 * methods each give the call a fresh Status and let verificar throw from it, using textoDoStatus
 * for the message. In the other direction, latin1Estrito checks a text before it is turned into
 * bytes.
 */
#include "db/firebird/Cliente.h"

#include <ibase.h>
#include <langinfo.h>

#include <clocale>
#include <cstring>

#include <QList>
#include <QStringList>
#include <vector>

#include "db/firebird/Erro.h"

namespace fb {

Firebird::IMaster* master()
{
    static Firebird::IMaster* const instancia = Firebird::fb_get_master_interface();
    return instancia;
}

void nomesDeArquivoEmUtf8()
{
    // Only LC_CTYPE changes, so the formats of numbers and dates keep their locale.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool recusarDesligamentoPorSinal()
{
    // Asked before a shutdown: a non-zero answer cancels it.
    const FB_SHUTDOWN_CALLBACK recusarSeForSinal = [](const int motivo, const int, void*) {
        // A shutdown for another reason, such as the program's own call to fb_shutdown, is still
        // let through.
        return motivo == fb_shutrsn_signal ? 1 : 0;
    };
    ISC_STATUS_ARRAY status = {};
    return fb_shutdown_callback(status, recusarSeForSinal, fb_shut_confirmation, nullptr) == 0;
}

BlocoDeParametros::BlocoDeParametros(unsigned tipo)
{
    Status status;
    // If this fails, the constructor throws and the destructor does not run; no builder was
    // obtained, so none is left to dispose of.
    builder_ = master()->getUtilInterface()->getXpbBuilder(&status, tipo, nullptr, 0);
    status.verificar();
}

BlocoDeParametros::~BlocoDeParametros()
{
    builder_->dispose();
}

// The client takes a NUL-terminated string, so a value counts up to its first NUL. Returning the
// object lets items be chained.
BlocoDeParametros& BlocoDeParametros::texto(unsigned char tag, const QByteArray& valor)
{
    Status status;
    builder_->insertString(&status, tag, valor.constData());
    status.verificar();
    return *this;
}

BlocoDeParametros& BlocoDeParametros::inteiro(unsigned char tag, int valor)
{
    Status status;
    builder_->insertInt(&status, tag, valor);
    status.verificar();
    return *this;
}

BlocoDeParametros& BlocoDeParametros::marca(unsigned char tag)
{
    Status status;
    builder_->insertTag(&status, tag);
    status.verificar();
    return *this;
}

unsigned BlocoDeParametros::tamanho()
{
    Status status;
    const unsigned t = builder_->getBufferLength(&status);
    status.verificar();
    return t;
}

// The pointer leads into the builder's own memory: use it while this object lives and before
// adding another item.
const unsigned char* BlocoDeParametros::bytes()
{
    Status status;
    const unsigned char* b = builder_->getBuffer(&status);
    status.verificar();
    return b;
}

// The wrapper works on status_, which therefore has to be declared, and so initialised, before it.
Status::Status() : status_(master()->getStatus()), wrapper_(status_) {}

Status::~Status()
{
    status_->dispose();
}

QString textoDoStatus(const ISC_STATUS* vetor)
{
    QStringList linhas;
    const ISC_STATUS* cursor = vetor;
    char buffer[1024];
    // Each call writes one message and moves the cursor past it; zero means that none is left.
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        linhas << QString::fromLatin1(buffer);
    QString texto = linhas.join(QStringLiteral("\r\n"));
    if (texto.endsWith(u'.'))
        texto.chop(1);
    return texto;
}

bool Status::temErro() const
{
    // getState is not a const method, hence the cast. Warnings have a flag of their own, which
    // this mask leaves out.
    return (const_cast<Firebird::CheckStatusWrapper&>(wrapper_).getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

void Status::verificar()
{
    if (!temErro())
        return;
    const ISC_STATUS* vetor = wrapper_.getErrors();
    std::vector<long> codigos;
    // Walks the vector as pairs of a type and its argument, keeping the arguments of type
    // isc_arg_gds in order: gds, 335544721, string, p, end gives the single code 335544721.
    for (const ISC_STATUS* p = vetor; *p != isc_arg_end;) {
        const ISC_STATUS tipo = *p++;
        if (tipo == isc_arg_gds)
            codigos.push_back(static_cast<long>(*p));
        ++p;
    }
    // Five characters of SQLSTATE and the closing NUL.
    char sqlState[6] = {};
    fb_sqlstate(sqlState, vetor);
    const QString texto = textoDoStatus(vetor);
    // Clears the status for reuse. It comes after the codes, the SQLSTATE and the text are copied,
    // since `vetor` points into what is being cleared.
    wrapper_.init();
    throw Erro(texto, std::move(codigos), QString::fromLatin1(sqlState));
}

QByteArray latin1Estrito(const QString& texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto.at(i).unicode() <= 0xFF)
            continue;
        // Two UTF-16 units are taken so that a surrogate pair is reported as one character:
        // U+1F600 rather than its first half. For "€x" only the first code point counts, 0x20AC,
        // shown as U+20AC; 0x160 is padded to U+0160.
        const uint codigo = texto.mid(i, 2).toUcs4().value(0);
        throw Erro(QStringLiteral("O caractere \"%1\" (U+%2) não pode ser enviado ao banco de dados: "
                                  "o conjunto de caracteres ISO8859_1 não o representa")
                       .arg(QString::fromUcs4(reinterpret_cast<const char32_t*>(&codigo), 1))
                       .arg(QString::number(codigo, 16).toUpper().rightJustified(4, u'0')));
    }
    // Each unit is now at most 0xFF, so the conversion replaces nothing.
    return texto.toLatin1();
}

}  // namespace fb
