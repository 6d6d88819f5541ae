#include "motor/execucao/ExecucaoPasso.h"

#include "db/DatabaseModule.h"
#include "db/SQLData.h"
#include "db/firebird/Erro.h"
#include "db/firebird/ScriptParser.h"
#include "db/firebird/ScriptRunner.h"
#include "db/firebird/Transaction.h"
#include "motor/execucao/AmbienteDoPasso.h"
#include "motor/execucao/Interlocutor.h"
#include "motor/execucao/Previa.h"
#include "migrations/ArquivoAtualizacao.h"
#include "motor/instalacao/ConjuntosDosTextos.h"
#include "motor/instalacao/Dependentes.h"

ExecucaoPasso::ExecucaoPasso(AmbienteDoPasso& ambiente, const Passo& passo, int aplicadas)
    : ambiente_(ambiente),
      passo_(passo),
      previa_(ambiente.previa()),
      transacao_(previa_ ? nullptr : &CriarTransacao(ambiente.moduloDaExecucao())),
      aplicadas_(aplicadas),
      numeroDaTransacao_(aplicadas + 1)
{
}

bool ExecucaoPasso::confirmar()
{
    if (previa_) {
        previa_->confirmar();
        return true;
    }
    // The server checks some of the step's work only now (a NOT NULL column
    // on rows, a key on rows, a trigger's dependencies): a refusal here is
    // the step's error like any other.
    try {
        ConfirmarTransacao(modulo(), *transacao_);
    } catch (const Erro& e) {
        erro_ = e.textoCompleto();
        ambiente_.registrarFalha(QStringLiteral("COMMIT"), e);
        if (transacao_->active())
            DesfazerTransacao(modulo(), *transacao_);
        return falhou();
    }
    if (std::exchange(recriarAoConfirmar_, false))
        recriarDependentes(canal());
    ambiente_.fronteira({passo_.versao, numeroDaTransacao_, transacoesDe(passo_), false});
    return true;
}

bool ExecucaoPasso::trocarTransacao()
{
    if (!confirmar())
        return false;
    ++numeroDaTransacao_;
    if (!previa_)
        transacao_ = &CriarTransacao(modulo());
    return true;
}

TmodDatabase& ExecucaoPasso::modulo()
{
    return ambiente_.moduloDaExecucao();
}

void ExecucaoPasso::log(const QString& linha)
{
    ambiente_.log(linha);
}

bool ExecucaoPasso::falhou()
{
    log(QStringLiteral("  Erro: ") + erro_);
    return false;
}

bool ExecucaoPasso::executarSql(const QString& texto)
{
    if (previa_) {
        previa_->comando(texto);
        return true;
    }
    std::optional<Erro> falha;
    if (ExecutarSQL(modulo(), texto, erro_, *transacao_, &falha))
        return true;
    ambiente_.registrarFalha(texto, *falha);
    return falhou();
}

bool ExecucaoPasso::executarScript(const QString& texto)
{
    if (previa_) {
        previa_->script(texto);
        return true;
    }
    return ambiente_.ExecutarScript(texto, erro_) || falhou();
}

bool ExecucaoPasso::executar()
{
    const std::vector<int> transacoes = transacoesDasAcoes(passo_);
    for (size_t i = 0; i < passo_.acoes.size(); ++i) {
        const Acao& acao = passo_.acoes[i];
        // The rows of the transactions already in the database are passed over.
        if (transacoes[i] <= aplicadas_)
            continue;
        if (acao.tipo == Tipo::aoRetomar) {
            if (aplicadas_ > 0 && numeroDaTransacao_ == aplicadas_ + 1 && !executarSql(QString::fromUtf8(acao.texto)))
                return false;
            continue;
        }
        if (soAoRetomar(acao) && !retomandoAqui())
            continue;
        if (acao.tipo == Tipo::contagemAoRetomar) {
            if (!contar(acao))
                return false;
            continue;
        }
        if (acao.linha)
            log(QString::fromUtf8(acao.linha));
        if (retomandoAqui() && substituidaAoRetomar(passo_, i))
            continue;
        if (acao.tipo == Tipo::sql || acao.tipo == Tipo::script) {
            // The texts of a column in another character set are read in it.
            QString texto = QString::fromUtf8(acao.texto);
            if (!previa_)
                texto = textoNoConjuntoDaInstalacao(modulo(), *transacao_, passo_, i);
            else if (const auto lido = previa_->textosNoConjunto.find({passo_.versao, i});
                     lido != previa_->textosNoConjunto.end())
                texto = lido->second;
            if (!(acao.tipo == Tipo::sql ? executarSql(texto) : executarScript(texto)))
                return false;
            continue;
        }
        if (!executarAcao(acao))
            return false;
    }
    return true;
}

bool ExecucaoPasso::executarAcao(const Acao& acao)
{
    const QString texto = QString::fromUtf8(acao.texto);
    switch (acao.tipo) {
    case Tipo::soLinha:
    case Tipo::substituida:
    case Tipo::aoRetomar:
    case Tipo::contagemAoRetomar:
    case Tipo::semDependentes:  // read before the run's first change
    case Tipo::emOutroConjunto:  // sent in place of the row above it
        return true;
    case Tipo::scriptAoRetomar:
        return executarScript(texto);
    case Tipo::removerDependentes:
        return removerDependentesDaInstalacao(texto);
    case Tipo::recriarDependentes:
        recriarAoConfirmar_ = true;
        return true;
    case Tipo::sql:
        return executarSql(texto);
    case Tipo::script:
        return executarScript(texto);
    case Tipo::arquivoSql:
    case Tipo::arquivoScript:
        return executarArquivo(acao);
    case Tipo::consulta:
        if (previa_) {
            // Rows read one by one cannot be a script: the same result in one statement.
            previa_->comentario(QStringLiteral("Equivalente em um só comando à consulta \"%1\" e às inserções que ela comanda")
                                    .arg(texto));
            previa_->comando(QString::fromUtf8(acao.equivalente));
            return true;
        }
        return acao.rotina(*this, acao);
    case Tipo::laco:
        return acao.rotina(*this, acao);
    case Tipo::novaTransacao:
        return trocarTransacao();
    case Tipo::vincularIs:
        if (previa_)
            return true;
        ambiente_.is().setDatabase(&modulo().db);
        ambiente_.is().setTransaction(transacao_);
        return true;
    }
    return true;
}

bool ExecucaoPasso::executarArquivo(const Acao& acao)
{
    const QString nome = QString::fromUtf8(acao.texto);
    const QString caminho = acao.pasta == Pasta::exe ? ambiente_.caminhoExe() + nome : nome;
    // Released when this call ends, on failure as on success.
    const QString texto = lerArquivoAtualizacao(caminho);
    // A file without a statement would let the step be stamped past the
    // procedure it should have defined; a script file the splitter refuses
    // is named with the refusal and its line.
    const ScriptDividido dividido = dividirScript(texto, u'^');
    if (!dividido.falha && dividido.comandos.isEmpty())
        erro_ = QStringLiteral("O arquivo de atualização \"%1\" não contém nenhum comando").arg(caminho);
    else if (dividido.falha && acao.tipo == Tipo::arquivoScript)
        erro_ = QStringLiteral("O arquivo de atualização \"%1\" não pode ser executado: %2. Corrija o arquivo, ou ponha "
                               "no lugar dele o que acompanha o atualizador")
                    .arg(caminho, descreverFalha(*dividido.falha, texto));
    else
        return acao.tipo == Tipo::arquivoSql ? executarSql(texto) : executarScript(texto);
    if (previa_)
        throw Erro(erro_);
    ambiente_.registrarFalha(QString(), Erro(erro_));
    return falhou();
}

// The rows of a step that look at what the installation did around it: its
// objects on the columns a step converts, and the values it wrote into a
// recreated column before a resumed run.

CanalDaExecucao ExecucaoPasso::canal()
{
    return {modulo(), [this](const QString& l) { log(l); }, [this](const QString& t) { ambiente_.enviarAParte(t); }};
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
        ambiente_.registrarFalha(texto, e);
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
        ambiente_.registrarFalha(QString(), e);
        return falhou();
    }
    return true;
}
