#include "db/DatabaseModule.h"


#include <algorithm>

#include "db/Opcoes.h"
#include "db/SenhaBanco.h"
#include "db/firebird/Erro.h"
#include "db/firebird/Statement.h"

namespace {

const QString aliasDoServidor = QStringLiteral("RATEIO_DB");

QStringList parametros(const QString& usuario, const QString& senha, const QString& conjunto = QStringLiteral("ISO8859_1"))
{
    return {QStringLiteral("user_name=") + usuario, QStringLiteral("password=") + senha,
            QStringLiteral("lc_ctype=") + conjunto};
}

// Whether the database holds text columns that ISO8859_1 cannot read whole:
// in WIN1252 or NONE, or in UTF8 (the texts versions 6 and 7 made UTF8, into
// which the installation's programs may since have written € “ ” – Š). Such a
// database is attached in UTF8, so that every text reads as it is (version 8
// reads the periods whole) and the steps' statements go as UTF-8, the same
// characters. One whose texts are all ISO8859_1 (or ASCII) keeps ISO8859_1.
bool temTextosEmOutroConjunto(Connection& db)
{
    Transaction t(db, {}, AcaoPadrao::rollback);
    t.start();
    Statement s(db, &t);
    s.sql() << QStringLiteral("select count(*) from RDB$RELATION_FIELDS rf"
                              " join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
                              " where coalesce(rf.RDB$SYSTEM_FLAG, 0) = 0 and f.RDB$FIELD_TYPE in (14, 37)"
                              " and coalesce(f.RDB$CHARACTER_SET_ID, 0) not in (1, 2, 21)");
    s.execQuery();
    return s.fieldAt(0).asInteger() > 0;
}

// Attaches with `params`, again in UTF8 when the database asks for it.
void abrirNoConjuntoDosTextos(Connection& db, const QString& usuario, const QString& senha)
{
    db.params = parametros(usuario, senha);
    db.open();
    if (!temTextosEmOutroConjunto(db))
        return;
    db.close();
    db.params = parametros(usuario, senha, QStringLiteral("UTF8"));
    db.open();
}

}  // namespace

Transaction& DonoDoModulo::adotar(std::unique_ptr<Transaction> t)
{
    transacoes.push_back(std::move(t));
    return *transacoes.back();
}

void DonoDoModulo::descartar(Transaction& t)
{
    std::erase_if(transacoes, [&](const auto& p) { return p.get() == &t; });
}

TmodDatabase::TmodDatabase(DonoDoModulo& dono, const QString& caminho, const QString& usuario)
    : transaction(db, {}, AcaoPadrao::commit), dono_(dono)
{
    carregarDesenho();
    if (caminho.isEmpty())
        ConectarServidor();
    else
        ConectarArquivo(caminho, usuario);
}

TmodDatabase::~TmodDatabase() = default;

Statement& TmodDatabase::consultaDoCatalogo(const QString& texto, Transaction& t)
{
    std::unique_ptr<Statement>& s = consultasDoCatalogo_[texto];
    if (!s) {
        s = std::make_unique<Statement>(db, &t);
        s->sql() << texto;
    }
    s->setTransaction(&t);
    return *s;
}

// The module comes with its connection marked open on the installation's
// alias on the local server, as the configuration application's user;
// whether that attach works matters to nothing that follows, so a failure
// leaves no trace. It goes to the server only: the client would otherwise
// open the alias's file in this process and, while it held it, lock the
// installation's server out of its own database.
void TmodDatabase::carregarDesenho()
{
    try {
        db.databaseName = aliasDoServidor;
        db.params = parametros(QStringLiteral("CONFIGAPP"), senhaDoBanco());
        db.params << QStringLiteral("config=Providers = Remote, Loopback");
        db.open();
        transaction.start();
    } catch (const Erro&) {
    }
}

void TmodDatabase::ConectarArquivo(const QString& caminho, const QString& usuario)
{
    db.close();
    db.params.clear();
    db.databaseName = caminho;
    abrirNoConjuntoDosTextos(db, usuario, senhaDoBanco());
}

void TmodDatabase::ConectarServidor()
{
    for (;;) {
        db.close();
        db.params.clear();
        db.databaseName = ObterOpcoes().LerIP() + u':' + aliasDoServidor;
        try {
            abrirNoConjuntoDosTextos(db, QStringLiteral("configapp"), senhaDoBanco());
            return;
        } catch (const Erro&) {
        }
        const std::optional<QString> endereco = dono_.outroEndereco ? dono_.outroEndereco() : std::nullopt;
        if (!endereco)
            return;
        ObterOpcoes().GravarIP(*endereco);
    }
}
