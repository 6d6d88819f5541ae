#include "motor/instalacao/Desligamento.h"

#include <algorithm>

#include "db/DatabaseModule.h"
#include "db/SQLData.h"
#include "db/firebird/Erro.h"
#include "motor/instalacao/Conexoes.h"

namespace {

constexpr long bancoDesligado = 335544528L;        // isc_shutdown
constexpr long desligamentoEmCurso = 335544506L;  // isc_shutinprog
constexpr long desligamentoRecusado = 335544557L;  // isc_shutfail
// Seconds the shutdown waits for attachments that were leaving anyway (a
// second run of the tool that found this one and gives way).
constexpr int esperaPelosOutros = 15;

bool temCodigo(const Erro& e, long codigo)
{
    return std::ranges::find(e.codigos(), codigo) != e.codigos().end();
}

QString comoReligar(const QString& banco)
{
    return QStringLiteral("Se nenhuma atualização estiver em andamento, a próxima execução do atualizador o coloca de volta "
                          "em uso ao terminar; para fazê-lo à mão: gfix -online -user SYSDBA -password SENHA %1")
        .arg(banco);
}

}  // namespace

bool estaDesligado(TmodDatabase& modulo)
{
    // MON$SHUTDOWN_MODE 2: single, the only mode the tool sets. Multi and
    // full are an administrator's (motor/instalacao/EstadoDeixado.h).
    return lerValor(modulo, QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE")) == u"2";
}

QString textoDoBancoDesligado(const QString& banco)
{
    return QStringLiteral("O banco de dados está desligado para uma atualização: só uma conexão do SYSDBA ou do dono é "
                          "aceita. %1.")
        .arg(comoReligar(banco));
}

void conferirRecusaPorDesligamento(const Erro& erro, const QString& banco)
{
    // Another run is shutting it down at this moment: that run goes on.
    if (temCodigo(erro, desligamentoEmCurso))
        throw OutrasConexoes(QStringLiteral("O banco de dados %1 está sendo desligado para uma atualização por outra "
                                            "execução do atualizador; nada foi alterado. Espere que ela termine")
                                 .arg(banco),
                             erro.codigos(), erro.sqlState());
    if (!temCodigo(erro, bancoDesligado))
        return;
    throw OutrasConexoes(QStringLiteral("O banco de dados %1 está desligado para uma atualização e já tem a única conexão "
                                        "que aceita (outra execução do atualizador, ou quem a tomou); nada foi alterado. "
                                        "%2")
                             .arg(banco, comoReligar(banco)),
                         erro.codigos(), erro.sqlState());
}

Desligamento::Desligamento(TmodDatabase& modulo, std::function<void(const QString&)> log,
                           std::function<void(const QString&)> nota)
    : modulo_(modulo), log_(std::move(log))
{
    religarAoFim_ = estaDesligado(modulo_);
    if (religarAoFim_)
        nota(QStringLiteral("O banco de dados estava desligado por uma atualização que não terminou; ele volta a ser "
                            "aceito por todos ao fim desta execução."));
}

Desligamento::~Desligamento()
{
    if (!religarAoFim_)
        return;
    try {
        try {
            religar();
        } catch (const Erro& e) {
            log_(e.textoCompleto());
        }
    } catch (...) {
        // Nothing may leave a destructor; the next run brings the database
        // back and says so.
    }
}

void Desligamento::desligar()
{
    if (estaDesligado(modulo_)) {
        // Left so by a killed run: this attachment already is the one allowed.
        religarAoFim_ = true;
        return;
    }
    const QStringList params = modulo_.db.params;
    modulo_.db.close();
    modulo_.db.params = params + QStringList{QStringLiteral("shutdown=single"),
                                             QStringLiteral("shutdown_delay=%1").arg(esperaPelosOutros)};
    try {
        modulo_.db.open();
    } catch (const Erro& e) {
        modulo_.db.params = params;
        modulo_.db.open();
        if (!temCodigo(e, desligamentoRecusado))
            throw;
        conferirQueNinguemMaisUsaOBanco(modulo_, QStringLiteral("nada foi alterado"));
        throw OutrasConexoes(QStringLiteral("Outra conexão chegou ao banco de dados enquanto a atualização começava; nada "
                                            "foi alterado. Execute de novo quando só o atualizador o usar."),
                             e.codigos(), e.sqlState());
    }
    modulo_.db.params = params;
    religarAoFim_ = true;
}

void Desligamento::religar()
{
    if (!religarAoFim_)
        return;
    religarAoFim_ = false;
    try {
        modulo_.db.close();
    } catch (const Erro&) {
        // The attachment is gone all the same; what ended the run was
        // reported where it happened.
    }
    Connection religacao;
    religacao.databaseName = modulo_.db.databaseName;
    religacao.params = modulo_.db.params + QStringList{QStringLiteral("online=normal")};
    try {
        religacao.open();
        religacao.close();
    } catch (const Erro& e) {
        throw Erro(QStringLiteral("Não foi possível colocar o banco de dados de volta em uso: ele continua desligado para "
                                  "a atualização. %1.")
                       .arg(comoReligar(modulo_.db.databaseName)),
                   e);
    }
}
