// The rows of a step that look at what the installation did around it: its
// objects on the columns a step converts, and the values it wrote into a
// recreated column before a resumed run.

#include "motor/execucao/ExecucaoPasso.h"

#include "db/SQLData.h"
#include "db/firebird/Erro.h"
#include "motor/execucao/Atualizador.h"
#include "motor/instalacao/Dependentes.h"
#include "motor/execucao/Previa.h"

CanalDaExecucao ExecucaoPasso::canal()
{
    return {modulo(), [this](const QString& l) { log(l); }, [this](const QString& t) { atualizador_.enviarAParte(t); }};
}

bool ExecucaoPasso::retomandoAqui() const
{
    return aplicadas_ > 0 && numeroDaTransacao_ == aplicadas_ + 1;
}

bool ExecucaoPasso::contar(const Acao& acao)
{
    const QString texto = QString::fromUtf8(acao.texto);
    if (previa_) {
        previa_->comando(texto);
        log(QString::fromUtf8(acao.linha).arg(QStringLiteral("N")));
        return true;
    }
    try {
        auto sql = CriarSQL(modulo(), texto, transacao_);
        sql->ExecQuery();
        const QString n = sql->statement().fieldAt(0).asString();
        sql->Liberar();
        log(QString::fromUtf8(acao.linha).arg(n));
        return true;
    } catch (const Erro& e) {
        erro_ = e.textoCompleto();
        atualizador_.registrarFalha(texto, e);
        return falhou();
    }
}

bool ExecucaoPasso::removerDependentesDaInstalacao(const QString& colunas)
{
    if (previa_) {
        previa_->comentario(QStringLiteral("Aqui a execução guarda e retira os objetos da instalação que usam %1, "
                                           "lidos do banco; ela os recria quando a transação que os converte for confirmada")
                                .arg(colunas));
        return true;
    }
    try {
        removerDependentes(canal(), colunas);
    } catch (const Erro& e) {
        erro_ = e.textoCompleto();
        atualizador_.registrarFalha(QString(), e);
        return falhou();
    }
    return true;
}
