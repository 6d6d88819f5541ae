#include "db/firebird/Connection.h"

#include <ibase.h>

#include <algorithm>
#include <optional>

#include "db/firebird/Cliente.h"
#include "db/firebird/Erro.h"
#include "db/firebird/Statement.h"
#include "db/firebird/Transaction.h"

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
    for (Transaction* t : transactions_)
        t->connection_ = nullptr;
    for (Statement* s : statements_)
        s->connection_ = nullptr;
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
    attachment_ = attachment;
}

qint64 Connection::paginasEmUso()
{
    return inteiroDaInformacao(attachment_, fb_info_pages_used);
}

int Connection::tamanhoDaPagina()
{
    return static_cast<int>(inteiroDaInformacao(attachment_, isc_info_page_size));
}

QString Connection::versaoDoServidor()
{
    // As the engine that opened the file says it: the layers the attachment's
    // information lists depend on the client's version.
    Transaction leitura(*this,
        {QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
            QStringLiteral("nowait")},
        AcaoPadrao::commit);
    leitura.start();
    Statement s(*this, &leitura);
    s.sql() << QStringLiteral("select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from RDB$DATABASE");
    s.execQuery();
    const QString versao = s.fieldAt(0).asString().trimmed();
    s.close();
    leitura.commit();
    return versao;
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
    std::optional<Erro> primeiro;
    auto guardar = [&](auto&& acao) {
        try {
            acao();
        } catch (const Erro& e) {
            if (!primeiro)
                primeiro = e;
        }
    };
    for (Statement* s : std::vector<Statement*>(statements_))
        s->liberarHandle();
    for (Transaction* t : std::vector<Transaction*>(transactions_))
        guardar([t] { t->encerrarPorPadrao(); });
    if (attachment_) {
        fb::Status status;
        if (remover)
            attachment_->dropDatabase(&status);
        else
            attachment_->detach(&status);
        const bool falhou = status.temErro();
        if (falhou && remover && !primeiro)
            guardar([&status] { status.verificar(); });
        if (falhou)
            attachment_->release();
        attachment_ = nullptr;
    }
    if (primeiro && relancarErros)
        throw *primeiro;
}
