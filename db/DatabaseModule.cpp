#include "db/DatabaseModule.h"


#include <algorithm>

#include "db/Opcoes.h"
#include "db/SenhaBanco.h"
#include "db/firebird/Erro.h"

namespace {

const QString aliasDoServidor = QStringLiteral("RATEIO_DB");

// UTF8: every text of every column reads as it is, whatever its character
// set (a text in WIN1252 or UTF8 may hold what ISO8859_1 cannot); the steps'
// statements go as UTF-8, the same characters as before.
QStringList parametros(const QString& usuario, const QString& senha)
{
    return {QStringLiteral("user_name=") + usuario, QStringLiteral("password=") + senha,
            QStringLiteral("lc_ctype=UTF8")};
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
    db.params = parametros(usuario, senhaDoBanco());
    db.open();
}

void TmodDatabase::ConectarServidor()
{
    for (;;) {
        db.close();
        db.params.clear();
        db.databaseName = ObterOpcoes().LerIP() + u':' + aliasDoServidor;
        db.params = parametros(QStringLiteral("configapp"), senhaDoBanco());
        try {
            db.open();
            return;
        } catch (const Erro&) {
        }
        const std::optional<QString> endereco = dono_.outroEndereco ? dono_.outroEndereco() : std::nullopt;
        if (!endereco)
            return;
        ObterOpcoes().GravarIP(*endereco);
    }
}
