/*
 * Stops a run while other attachments use the database, by reading Firebird's monitoring tables.
 * It first makes sure the user can see every attachment, then lists the others, leaving out its
 * own and later runs of this tool. What remains goes into the OutrasConexoes error, with advice
 * that depends on whether one of them is another run.
 */
#include "motor/instalacao/Conexoes.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>

#include "db/DatabaseModule.h"
#include "db/SQLData.h"
#include "db/firebird/Transaction.h"

namespace {

// The programs of this tool, as a server reports the process of an attachment.
bool ehDoAtualizador(const QString& processo)
{
    // Only the file name counts, so the directory the program was started from makes no
    // difference. The comparison is exact, including case.
    const QString nome = QFileInfo(processo).fileName();
    return nome == u"atualizador" || nome == u"atualizador-cli";
}

void conferirQuePodeVerOsOutros(TmodDatabase& modulo, Transaction& t)
{
    // Only the administrator, the database's owner or a holder of RDB$ADMIN
    // sees every attachment; anyone else would see only their own.
    auto sql = CriarSQL(modulo,
                        QStringLiteral("select iif(CURRENT_USER = 'SYSDBA' or CURRENT_ROLE = 'RDB$ADMIN'"
                                       " or CURRENT_USER = trim(MON$OWNER), 1, 0), CURRENT_USER from MON$DATABASE"),
                        &t);
    sql->ExecQuery();
    const bool pode = sql->statement().fieldAt(0).asInteger() == 1;
    const QString usuario = sql->statement().fieldAt(1).asString().trimmed();
    sql->Liberar();
    if (!pode)
        throw Erro(QStringLiteral("O usuário %1 não pode ver as outras conexões ao banco de dados (só o SYSDBA ou o dono "
                                  "do banco podem); nada foi alterado")
                       .arg(usuario));
}

}  // namespace

void conferirQueNinguemMaisUsaOBanco(TmodDatabase& modulo, const QString& situacao)
{
    // Both reads on one transaction: the engine gathers what the monitoring
    // tables show once for a transaction, from every attachment.
    Transaction& t = CriarTransacao(modulo);
    // Covers the ways out by exception, including the Erro of the rights check. After the commit
    // below the transaction is no longer active, and the guard does nothing.
    const auto fim = qScopeGuard([&] {
        if (t.active())
            DesfazerTransacao(modulo, t);
    });
    // This must come before the list is read: for a user without the rights, a list holding only
    // their own attachments would look like a database nobody else uses.
    conferirQuePodeVerOsOutros(modulo, t);
    // The filter on MON$SYSTEM_FLAG drops the engine's own attachments, which are no users of the
    // database and would otherwise block the run.
    auto sql = CriarSQL(modulo,
                        QStringLiteral("select MON$ATTACHMENT_ID, CURRENT_CONNECTION, trim(MON$USER), MON$REMOTE_ADDRESS,"
                                       " MON$REMOTE_PROCESS, MON$REMOTE_PID, MON$TIMESTAMP from MON$ATTACHMENTS"
                                       " where coalesce(MON$SYSTEM_FLAG, 0) = 0 order by MON$ATTACHMENT_ID"),
                        &t);
    QStringList outras;
    bool outraExecucao = false;
    for (sql->ExecQuery(); !sql->Eof(); sql->Next()) {
        const Statement& s = sql->statement();
        const qint64 id = s.fieldAt(0).asString().toLongLong();
        const qint64 eu = s.fieldAt(1).asString().toLongLong();
        if (id == eu)
            continue;
        const QString processo = s.fieldAt(4).isNull() ? QString() : s.fieldAt(4).asString().trimmed();
        // A run of this tool that attached after this one finds this one and gives way.
        if (ehDoAtualizador(processo) && id > eu)
            continue;
        // Stays true once set, whatever the later rows hold. Only a run with a lower id gets here,
        // so the advice to wait is about a run that has precedence.
        outraExecucao = outraExecucao || ehDoAtualizador(processo);
        // An attachment without a remote address is reported as being on this computer.
        const QString endereco = s.fieldAt(3).isNull() ? QString() : s.fieldAt(3).asString().trimmed();
        QString onde = endereco.isEmpty() ? QStringLiteral("neste computador") : QStringLiteral("de %1").arg(endereco);
        if (!processo.isEmpty())
            onde += QStringLiteral(" (%1%2)").arg(processo, s.fieldAt(5).isNull() ? QString()
                                                                                  : QStringLiteral(", processo %1").arg(s.fieldAt(5).asString()));
        outras << QStringLiteral("- %1, %2, desde %3")
                      .arg(s.fieldAt(2).asString(), onde,
                           s.fieldAt(6).asDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    }
    sql->Liberar();
    // The transaction ends before the result is judged, so neither the return nor the error leaves
    // it open.
    ConfirmarTransacao(modulo, t);
    if (outras.isEmpty())
        return;
    const QString oQueFazer = outraExecucao
                                  ? QStringLiteral("Outra execução do atualizador está em andamento neste banco: espere que "
                                                   "ela termine e, se ainda for preciso, execute de novo.")
                                  : QStringLiteral("Pare os serviços e programas que usam o banco (o serviço de "
                                                   "comunicação, o configurador e o cliente) e execute de novo.");
    throw OutrasConexoes(QStringLiteral("O banco de dados está em uso por outras conexões; %1. %2\n"
                                        "Conexões abertas:\n%3")
                             .arg(situacao, oQueFazer, outras.join(u'\n')));
}
