#include "db/firebird/Connection.h"

#include <ibase.h>

#include <optional>
#include <utility>

#include "db/firebird/Cliente.h"
#include "db/firebird/Erro.h"

namespace {

unsigned char tagDoParametro(const QString& chave)
{
    if (chave == u"user_name")
        return isc_dpb_user_name;
    if (chave == u"password")
        return isc_dpb_password;
    if (chave == u"lc_ctype")
        return isc_dpb_lc_ctype;
    if (chave == u"config")
        return isc_dpb_config;
    throw Erro(QStringLiteral("Parâmetro de conexão desconhecido: %1").arg(chave));
}

// The value of one information item of an attachment, as the server sends it.
QByteArray informacao(Firebird::IAttachment* attachment, unsigned char item)
{
    const unsigned char itens[] = {item};
    unsigned char buffer[512] = {};
    fb::Status status;
    attachment->getInfo(&status, sizeof itens, itens, sizeof buffer, buffer);
    status.verificar();
    if (buffer[0] != item)
        throw Erro(QStringLiteral("Resposta inesperada do servidor ao item de informação %1").arg(item));
    const auto comprimento = static_cast<qsizetype>(isc_portable_integer(buffer + 1, 2));
    return QByteArray(reinterpret_cast<const char*>(buffer + 3), comprimento);
}

// Firebird 4's attachment item that asks for its new types (TIME and
// TIMESTAMP WITH TIME ZONE, DECFLOAT, INT128 and the NUMERICs wider than 18
// digits it is under) in the form Firebird 3 has for them, as the server's
// DataTypeCompatibility = 3.0 does. A Firebird 3 client cannot describe the
// new types at all ("Data type unknown"); a Firebird 3 engine ignores the
// item, as it ignores every item it does not know.
constexpr unsigned char dpbSetBind = 93; // isc_dpb_set_bind, not in Firebird 3's headers
const QByteArray tiposDoFirebird3 = QByteArrayLiteral("time zone to legacy; decfloat to legacy; int128 to legacy");

// The attachment's parameters; every text, the database name included,
// travels in UTF-8 whatever the process's locale.
void preencherDpb(fb::BlocoDeParametros& dpb, const QStringList& params)
{
    dpb.marca(isc_dpb_utf8_filename);
    dpb.texto(dpbSetBind, tiposDoFirebird3);
    for (const QString& linha : params) {
        const qsizetype igual = linha.indexOf(u'=');
        const QString chave = linha.left(igual).trimmed().toLower();
        const QString valor = igual < 0 ? QString() : linha.mid(igual + 1);
        if (chave == u"shutdown" && valor == u"single") {
            // Only this attachment stays; no other is forced out.
            dpb.inteiro(isc_dpb_shutdown, isc_dpb_shut_single | isc_dpb_shut_attachment);
            continue;
        }
        if (chave == u"shutdown_delay") {
            dpb.inteiro(isc_dpb_shutdown_delay, valor.toInt());
            continue;
        }
        if (chave == u"online" && valor == u"normal") {
            dpb.inteiro(isc_dpb_online, isc_dpb_shut_normal);
            continue;
        }
        dpb.texto(tagDoParametro(chave), valor.toUtf8());
    }
}

// The integer value of one information item of an attachment.
qint64 inteiroDaInformacao(Firebird::IAttachment* attachment, unsigned char item)
{
    const QByteArray valor = informacao(attachment, item);
    return isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(valor.constData()), static_cast<short>(valor.size()));
}

}  // namespace

bool Connection::emUtf8() const
{
    return params.contains(QStringLiteral("lc_ctype=UTF8"), Qt::CaseInsensitive);
}

Connection::~Connection()
{
    fechar(false);
}

void Connection::open()
{
    if (connected())
        return;
    fb::BlocoDeParametros dpb(Firebird::IXpbBuilder::DPB);
    preencherDpb(dpb, params);
    fb::Status status;
    Firebird::IProvider* provider = fb::master()->getDispatcher();
    const QByteArray nome = databaseName.toUtf8();
    Firebird::IAttachment* attachment = provider->attachDatabase(&status, nome.constData(), dpb.tamanho(), dpb.bytes());
    provider->release();
    status.verificar();
    anexo_->handle = attachment;
    anexo_->utf8 = emUtf8();
    ++anexo_->aberturas;
}

qint64 Connection::paginasEmUso()
{
    return inteiroDaInformacao(anexo_->handle, fb_info_pages_used);
}

int Connection::tamanhoDaPagina()
{
    return static_cast<int>(inteiroDaInformacao(anexo_->handle, isc_info_page_size));
}

QString Connection::versaoDoCliente()
{
    const unsigned v = fb::master()->getUtilInterface()->getClientVersion();
    return QStringLiteral("%1.%2").arg(v >> 8).arg(v & 0xffu);
}

void Connection::dropDatabase()
{
    if (!connected())
        throw Erro(QStringLiteral("Não há banco de dados conectado para remover"));
    fechar(true, true);
}

void Connection::close()
{
    fechar(true);
}

void Connection::fechar(bool relancarErros, bool remover)
{
    std::optional<Erro> primeiro = anexo_->encerrarTransacoes();
    if (Firebird::IAttachment* attachment = std::exchange(anexo_->handle, nullptr)) {
        fb::Status status;
        if (remover)
            attachment->dropDatabase(&status);
        else
            attachment->detach(&status);
        if (status.temErro()) {
            if (remover && !primeiro) {
                try {
                    status.verificar();
                } catch (const Erro& e) {
                    primeiro = e;
                }
            }
            attachment->release();
        }
    }
    if (primeiro && relancarErros)
        throw *primeiro;
}
