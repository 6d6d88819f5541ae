/*
 * Has the server copy, restore, validate and sweep databases through its service manager. Each
 * public method describes its action in a parameter block and hands it to executar, which starts
 * it and reads its output until it ends. A failure at the start or in a later query comes out as
 * an Erro; validar turns one kind of such error back into a report.
 */
#include "db/firebird/Servico.h"

#include <ibase.h>

#include "db/firebird/Cliente.h"
#include "db/firebird/Erro.h"

Servico::Servico(const QString& gerenciador, const QString& usuario, const QString& senha)
{
    fb::BlocoDeParametros spb(Firebird::IXpbBuilder::SPB_ATTACH);
    spb.texto(isc_spb_user_name, usuario.toUtf8()).texto(isc_spb_password, senha.toUtf8()).marca(isc_spb_utf8_filename);
    fb::Status status;
    Firebird::IProvider* provider = fb::master()->getDispatcher();
    Firebird::IService* servico =
        provider->attachServiceManager(&status, gerenciador.toUtf8().constData(), spb.tamanho(), spb.bytes());
    // Released before the check, because a failed attach throws and would otherwise leak the
    // provider.
    provider->release();
    status.verificar();
    servico_ = servico;
}

Servico::~Servico()
{
    if (!servico_)
        return;
    fb::Status status;
    servico_->detach(&status);
    // A successful detach also releases the interface; after a failed one the reference is still
    // held and has to be given up here.
    if (status.temErro())
        servico_->release();
}

void Servico::copiarComNbackup(const QString& banco, const QString& arquivo)
{
    fb::BlocoDeParametros acao(Firebird::IXpbBuilder::SPB_START);
    acao.marca(isc_action_svc_nbak)
        .texto(isc_spb_dbname, banco.toUtf8())
        .texto(isc_spb_nbk_file, arquivo.toUtf8())
        .inteiro(isc_spb_nbk_level, 0);
    executar(acao);
}

void Servico::restaurarComNbackup(const QString& arquivo, const QString& banco)
{
    fb::BlocoDeParametros acao(Firebird::IXpbBuilder::SPB_START);
    // A level-0 copy is complete, so this single file is enough for the restore.
    acao.marca(isc_action_svc_nrest).texto(isc_spb_dbname, banco.toUtf8()).texto(isc_spb_nbk_file, arquivo.toUtf8());
    executar(acao);
}

QStringList Servico::validar(const QString& banco, bool corrigir)
{
    fb::BlocoDeParametros acao(Firebird::IXpbBuilder::SPB_START);
    // Without corrigir the check_db option is added, which keeps the validation from writing to
    // the database.
    acao.marca(isc_action_svc_repair)
        .texto(isc_spb_dbname, banco.toUtf8())
        .inteiro(isc_spb_options,
                 isc_spb_rpr_validate_db | isc_spb_rpr_full | (corrigir ? 0 : isc_spb_rpr_check_db));
    QStringList linhas;
    try {
        executar(acao, &linhas);
    } catch (const Erro& e) {
        // What the validation found comes as the action's error: its summary
        // line, then one line per kind of error or warning with its count.
        constexpr long resumoDaValidacao = 335740952L;  // "Summary of validation errors"
        // The emptiness test has to come first, as front() on an empty vector is undefined. An
        // error led by another code is a real failure and goes on to the caller.
        if (e.codigos().empty() || e.codigos().front() != resumoDaValidacao)
            throw;
        // The report's lines are added after those the action had already sent.
        for (const QString& linha : e.mensagem().split(QStringLiteral("\r\n")))
            linhas << linha.simplified();
    }
    return linhas;
}

void Servico::varrer(const QString& banco)
{
    fb::BlocoDeParametros acao(Firebird::IXpbBuilder::SPB_START);
    acao.marca(isc_action_svc_repair).texto(isc_spb_dbname, banco.toUtf8()).inteiro(isc_spb_options, isc_spb_rpr_sweep_db);
    executar(acao);
}

void Servico::executar(fb::BlocoDeParametros& acao, QStringList* linhas)
{
    fb::Status status;
    servico_->start(&status, acao.tamanho(), acao.bytes());
    status.verificar();
    // The server answers a line of the action's output at a time and an
    // empty one once the action is over; an action's error comes with it.
    const unsigned char pedido[] = {isc_info_svc_line};
    // The loop runs even when linhas is null, since it is what waits for the action to end and
    // picks up its error.
    for (;;) {
        unsigned char resposta[1024] = {};
        servico_->query(&status, 0, nullptr, sizeof pedido, pedido, sizeof resposta, resposta);
        status.verificar();
        if (resposta[0] != isc_info_svc_line)
            break;
        // The reply is a tag byte, a two-byte length with the low byte first, then the text:
        // length bytes 5 and 0 mean five bytes of text from offset 3.
        const auto comprimento = static_cast<unsigned>(isc_portable_integer(resposta + 1, 2));
        if (comprimento == 0)
            break;
        if (linhas)
            *linhas << QString::fromUtf8(reinterpret_cast<const char*>(resposta + 3), comprimento).trimmed();
    }
}
