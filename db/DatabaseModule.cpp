#include "db/DatabaseModule.h"

#include <QDialog>

#include <algorithm>

#include "db/JanelaFalhaConexaoForm.h"
#include "db/Opcoes.h"
#include "db/SenhaBanco.h"
#include "db/firebird/Erro.h"

namespace {

const QString aliasDoServidor = QStringLiteral("RATEIO_DB");

QStringList parametros(const QString& usuario, const QString& senha)
{
    return {QStringLiteral("user_name=") + usuario, QStringLiteral("password=") + senha,
            QStringLiteral("lc_ctype=ISO8859_1")};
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
// alias as the configuration application's user; whether that attach works
// matters to nothing that follows, so a failure leaves no trace.
void TmodDatabase::carregarDesenho()
{
    try {
        db.databaseName = aliasDoServidor;
        db.params = parametros(QStringLiteral("CONFIGAPP"), senhaDoBanco());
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
        TJanelaFalhaConexao dialogo(dono_.janela);
        if (dialogo.exec() != QDialog::Accepted)
            return;
        ObterOpcoes().GravarIP(dialogo.edIP->text());
    }
}
