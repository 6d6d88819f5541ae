/*
 * Runs SQL texts on the module's connection, on the caller's transaction or on one started for the
 * statement and kept by the module's owner. The helpers that pass no transaction create the
 * statement, execute it, copy out any result and then call Liberar, which commits. An error before
 * Liberar leaves the destructor to discard the transaction uncommitted. ExecutarSQL works on the
 * caller's transaction instead, and a database error there ends it.
 */
#include "db/SQLData.h"

#include "db/DatabaseModule.h"
#include "db/firebird/Erro.h"
#include "db/firebird/Transaction.h"

Transaction& CriarTransacao(TmodDatabase& modulo)
{
    Transaction& t = modulo.dono().adotar(std::make_unique<Transaction>(
        modulo.db,
        QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")},
        AcaoPadrao::rollback));
    t.start();
    return t;
}

void ConfirmarTransacao(TmodDatabase&, Transaction& t)
{
    t.commit();
}

void DesfazerTransacao(TmodDatabase&, Transaction& t)
{
    t.rollback();
}

// Depends on propria_ being declared before statement_: members are initialised in that order, and
// the statement needs the transaction already started.
SQLData::SQLData(TmodDatabase& modulo, Transaction* transacao)
    : modulo_(modulo),
      propria_(transacao ? nullptr : &CriarTransacao(modulo)),
      statement_(modulo.db, transacao ? transacao : propria_)
{
}

SQLData::~SQLData()
{
    // The statement is closed before its transaction is discarded, and an Erro is held here
    // because one leaving a destructor would end the program.
    try {
        statement_.close();
    } catch (const Erro&) {
        // The rollback below ends the cursor with its transaction.
    }
    if (propria_)
        modulo_.dono().descartar(*propria_);
}

void SQLData::Liberar()
{
    if (!propria_)
        return;
    // Taking the pointer out first makes a second call return at once and keeps the destructor
    // from discarding the same transaction again.
    Transaction* propria = std::exchange(propria_, nullptr);
    statement_.close();
    try {
        ConfirmarTransacao(modulo_, *propria);
    } catch (const Erro&) {
        // Discarding destroys the transaction object, so each path does it once, after the commit
        // has been tried.
        modulo_.dono().descartar(*propria);
        throw;
    }
    modulo_.dono().descartar(*propria);
}

std::unique_ptr<SQLData> CriarSQL(TmodDatabase& modulo, const QString& texto, Transaction* transacao)
{
    auto sql = std::make_unique<SQLData>(modulo, transacao);
    sql->SQL().clear();
    sql->SQL() << texto;
    return sql;
}

QString lerValor(TmodDatabase& modulo, const QString& consulta)
{
    auto sql = CriarSQL(modulo, consulta, nullptr);
    sql->ExecQuery();
    // No row and a NULL both give an empty text. Blanks at both ends are dropped, so a CHAR(5)
    // holding "AB   " gives "AB"; lerLinhas keeps them.
    const QString valor = sql->Eof() || sql->statement().fieldAt(0).isNull() ? QString()
                                                                           : sql->statement().fieldAt(0).asString().trimmed();
    sql->Liberar();
    return valor;
}

void executarAParte(TmodDatabase& modulo, const QString& texto)
{
    auto sql = CriarSQL(modulo, texto, nullptr);
    sql->ExecQuery();
    sql->Liberar();
}

bool ExecutarSQL(TmodDatabase& modulo, const QString& texto, QString& erro, Transaction& t, std::optional<Erro>* falha)
{
    try {
        auto sql = CriarSQL(modulo, texto, &t);
        sql->ExecQuery();
        return true;
    } catch (const Erro& e) {
        erro = e.textoCompleto();
        if (falha)
            *falha = e;
        // By now the unwinding has destroyed `sql`, so the statement is closed before its
        // transaction is rolled back.
        if (t.active())
            DesfazerTransacao(modulo, t);
        return false;
    }
}

QList<QStringList> lerLinhas(TmodDatabase& modulo, const QString& consulta)
{
    QList<QStringList> lidas;
    auto sql = CriarSQL(modulo, consulta, nullptr);
    for (sql->ExecQuery(); !sql->Eof(); sql->Next()) {
        QStringList colunas;
        for (int i = 0; i < sql->statement().fieldCount(); ++i)
            colunas << (sql->statement().fieldAt(i).isNull() ? QString() : sql->statement().fieldAt(i).asString());
        lidas << colunas;
    }
    sql->Liberar();
    return lidas;
}

// For example, d'água becomes 'd''água', and an empty text becomes ''.
QString literal(const QString& texto)
{
    return u'\'' + QString(texto).replace(u'\'', QStringLiteral("''")) + u'\'';
}
