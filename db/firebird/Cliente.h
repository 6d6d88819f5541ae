#pragma once
// What every owner of a Firebird handle needs from the client library: its
// master interface, a status that turns errors (never warnings) into an Erro,
// and the strict ISO-8859-1 encoding in which texts travel.

#include <QByteArray>
#include <QString>
#include <firebird/Interface.h>

namespace fb {

Firebird::IMaster* master();

// The client converts a database name from UTF-8 into the characters of the
// process's locale before it opens the file; under a locale without UTF-8
// ("C") a name with accents cannot be converted. Called at start-up, before
// any other thread runs, it switches the locale's characters to UTF-8 where
// they are not.
void nomesDeArquivoEmUtf8();

// The client library answers SIGINT and SIGTERM by closing every attachment
// of the process at once, in the middle of whatever transaction is running.
// A program that handles those signals itself, and stops where nothing is
// left half done, calls this once: the client then refuses that shutdown.
// False when the client would not take the request.
bool recusarDesligamentoPorSinal();

// A status vector for one call. `verificar` throws the Erro built from it
// when it holds errors; warnings alone are success.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    void verificar();
    bool temErro() const;

private:
    Firebird::IStatus* status_;
    Firebird::CheckStatusWrapper wrapper_;
};

// A parameter block of the client (for an attachment, a service or one of its
// actions), built item by item; released with the object.
class BlocoDeParametros {
public:
    explicit BlocoDeParametros(unsigned tipo);  // Firebird::IXpbBuilder::DPB, SPB_ATTACH, ...
    ~BlocoDeParametros();
    BlocoDeParametros(const BlocoDeParametros&) = delete;
    BlocoDeParametros& operator=(const BlocoDeParametros&) = delete;

    BlocoDeParametros& texto(unsigned char tag, const QByteArray& valor);
    BlocoDeParametros& inteiro(unsigned char tag, int valor);
    BlocoDeParametros& marca(unsigned char tag);
    unsigned tamanho();
    const unsigned char* bytes();

private:
    Firebird::IXpbBuilder* builder_ = nullptr;
};

// The server's message lines, as the client's interpretation routine gives
// them, joined by CR LF, without one final full stop.
QString textoDoStatus(const ISC_STATUS* vetor);

// ISO-8859-1 bytes of `texto`; a character that ISO-8859-1 cannot carry is an
// error, never a silent replacement.
QByteArray latin1Estrito(const QString& texto);

}  // namespace fb
