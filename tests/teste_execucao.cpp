// The update run from the connection to the final stamp, on real files.

#include <QFile>
#include <gtest/gtest.h>

#include "apoio/Apoio.h"
#include "apoio/Versoes.h"

namespace {

// These lines open a run and are compared exactly and in order, so the point where the list ends
// tells how far the run got: a failed connection stops before the third.
const QString iniciada = QStringLiteral("Atualização do banco de dados iniciada.");
const QString conectando = QStringLiteral("Conectando ao banco de dados...");
const QString efetuada = QStringLiteral("Conexão efetuada!");

// Creates the version table on a database that does not have it yet; a second call on the same one
// would fail on the create. The value is text, which lets a test store something that is no
// number. A null value leaves the table without its row, which is a different case from an empty
// text.
void gravarVersao(const BancoDeTeste& banco, const QString& valor)
{
    banco.executar(QStringLiteral("CREATE TABLE INFO (PARAM VARCHAR(32) NOT NULL, VALOR VARCHAR(64) NOT NULL, "
                                  "PRIMARY KEY (PARAM))"));
    if (!valor.isNull())
        banco.executar(QStringLiteral("insert into INFO values ('VERSAO', '%1')").arg(valor));
}

// The database is stamped 28 without the work of the steps, and the run still ends as updated.
// With no step pending, the recorded version alone decides.
TEST(Execucao, BancoNaUltimaVersaoSoTemAVersaoGravadaDeVolta)
{
    BancoDeTeste banco;
    gravarVersao(banco, QStringLiteral("28"));
    const ResultadoDaExecucao r = executarAtualizacao(banco.caminho());
    EXPECT_EQ(r.linhas, linhasSemPassos(28));
    EXPECT_EQ(r.fim, Atualizador::Fim::atualizado);
    EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_EQ(banco.versao(), QStringLiteral("28"));
}

// Reuses one updater and one list for two runs. The second must add the same lines as the first,
// so nothing kept in the updater from one run may change the next.
TEST(Execucao, BotaoDuasVezesAcrescentaSeteLinhasACadaVez)
{
    BancoDeTeste banco;
    gravarVersao(banco, QStringLiteral("28"));
    QStringList linhas;
    // Captures the list by reference, so the list is declared before the object that writes to it.
    LinhasPara paraALista([&linhas](const QString& l) { linhas << l; });
    Atualizador atualizador(paraALista, caminhoExe());
    executarAtualizacao(atualizador, linhas, banco.caminho());
    executarAtualizacao(atualizador, linhas, banco.caminho());
    EXPECT_EQ(linhas, linhasSemPassos(28) + linhasSemPassos(28));
}

// A version that no step leads to, a value that is no number, and a table
// INFO without its row on a database that the first step did not leave:
// refused right after the connection, with nothing changed.
TEST(Execucao, VersaoIlegivelAusenteOuForaDasConhecidasERecusadaDepoisDaConexao)
{
    struct Caso {
        QString valor;  // null: INFO without its row
        const char* trecho;
    };
    const Caso casos[] = {
        {QStringLiteral("29"), "O banco de dados está na versão 29, e este atualizador só conhece as versões até a 28"},
        {QStringLiteral("-1"), "A versão gravada no banco de dados (-1, na linha 'VERSAO' da tabela INFO) não existe"},
        {QStringLiteral("vinte"), "A versão gravada no banco de dados (\"vinte\", na linha 'VERSAO' da tabela INFO) não é um número"},
        {QString(), "A tabela INFO do banco de dados não tem a linha 'VERSAO'"},
    };
    // Each case gets its own database, since gravarVersao creates the table anew.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.valor.isNull() ? std::string("sem linha") : caso.valor.toStdString());
        BancoDeTeste banco;
        gravarVersao(banco, caso.valor);
        const QStringList esquema = descreverEsquema(banco);
        const QStringList linhas = descreverLinhas(banco);
        const ResultadoDaExecucao r = executarAtualizacao(banco.caminho());
        // The list ends with the connection line. A run that accepts the version would go on with
        // "Versão do banco de dados: ", so its absence shows that the refusal comes before that.
        EXPECT_EQ(r.linhas, QStringList({iniciada, QString(), conectando, efetuada}));
        EXPECT_FALSE(r.fim.has_value());
        EXPECT_TRUE(r.erro.startsWith(QString::fromUtf8(caso.trecho))) << r.erro.toStdString();
        EXPECT_TRUE(r.erro.contains(QStringLiteral("; nada foi alterado. "))) << r.erro.toStdString();
        EXPECT_TRUE(r.erro.endsWith(u'.'));
        // The refused value must still be there as it was, and a missing row must not have been
        // filled in.
        EXPECT_EQ(banco.versao(), caso.valor.isNull() ? std::nullopt : std::optional(caso.valor));
        // An empty text means that nothing differs. Comparing through diferencas makes a failure
        // show the lines that changed instead of two whole schemas.
        EXPECT_EQ(diferencas(descreverEsquema(banco), esquema), QString());
        EXPECT_EQ(diferencas(descreverLinhas(banco), linhas), QString());
    }
}

TEST(Execucao, BancoSemInfoLidoComoVersaoZeroEOPrimeiroPassoCriaInfo)
{
    BancoDeTeste banco;
    const ResultadoDaExecucao r = executarAtualizacao(banco.caminho());
    // Checked first so that a run that ended early fails here with its count of lines.
    ASSERT_GE(r.linhas.size(), 8);
    // Compares just the start, because what follows depends on the steps after the first.
    EXPECT_EQ(r.linhas.mid(0, 8), QStringList({iniciada, QString(), conectando, efetuada,
                                               QStringLiteral("Versão do banco de dados: 0"), QString(),
                                               QStringLiteral("Aplicando atualizações para a versão 1..."),
                                               QStringLiteral("Criando tabela INFO...")}));
    // The first step's stamp wrote the row that the new table lacked: the
    // version it reached is recorded.
    ASSERT_TRUE(banco.versao().has_value());
    // A lower bound is enough, since this test is about the first stamp and not about how far the
    // run gets. toInt() gives 0 for a text that is no number, so such a value fails here too.
    EXPECT_GE(banco.versao()->toInt(), 1);
}

struct CasoArquivoRuim {
    const char* nome;
    // Receives the path of an empty temporary folder, puts there what the case needs and returns
    // the path to connect to.
    std::function<QString(const QString&)> preparar;
};

// Tries four paths that cannot be opened as a database. The run has to end with the text of the
// failure, and a file that was there must keep its bytes.
TEST(Execucao, ConexaoQueFalhaTerminaComOTextoDoBancoNaCaixa)
{
    const std::vector<CasoArquivoRuim> casos = {
        {"inexistente", [](const QString& p) { return p + QStringLiteral("/nao-existe.fdb"); }},
        {"pasta",
         [](const QString& p) {
             // A folder with a database's name: the path exists but is not a file, so the byte
             // comparison below is skipped.
             QDir(p).mkdir(QStringLiteral("banco.fdb"));
             return p + QStringLiteral("/banco.fdb");
         }},
        {"nao-e-banco",
         [](const QString& p) {
             // The file is closed, and its text flushed, when the lambda returns, which is before
             // the run looks at it.
             QFile f(p + QStringLiteral("/texto.fdb"));
             f.open(QIODevice::WriteOnly);
             f.write("isto não é um banco de dados\n");
             return f.fileName();
         }},
        {"vazio",
         [](const QString& p) {
             QFile f(p + QStringLiteral("/vazio.fdb"));
             // Opening for writing is what creates the file; nothing is written, so it has zero
             // bytes.
             f.open(QIODevice::WriteOnly);
             return f.fileName();
         }},
    };
    for (const auto& caso : casos) {
        QTemporaryDir pasta;
        const QString caminho = caso.preparar(pasta.path());
        // The lambda is called on the spot to read the file before the run. A missing path or a
        // folder gives an empty array instead.
        const QByteArray antes = QFileInfo(caminho).isFile() ? [&] {
            QFile f(caminho);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }() : QByteArray();
        const ResultadoDaExecucao r = executarAtualizacao(caminho);
        EXPECT_EQ(r.linhas, QStringList({iniciada, QString(), conectando})) << caso.nome;
        EXPECT_FALSE(r.erro.isEmpty()) << caso.nome;
        EXPECT_TRUE(r.erro.endsWith(u'.')) << caso.nome;
        // Asked again after the run. Had the run created the missing file with some content, this
        // would now be true and the content would differ from the empty array.
        if (QFileInfo(caminho).isFile()) {
            QFile f(caminho);
            f.open(QIODevice::ReadOnly);
            EXPECT_EQ(f.readAll(), antes) << caso.nome << ": o arquivo mudou";
        }
    }
}

// At the last version nothing is applied: a read-only database is left as it
// is, with a line that says so, and no stamp is written.
TEST(Execucao, BancoSomenteLeituraNaUltimaVersaoFicaComoEstaComUmAviso)
{
    BancoDeTeste banco;
    gravarVersao(banco, QStringLiteral("28"));
    // Runs gfix through the shell, hence the quotes around the path. If the mode were not set, the
    // test would go through the ordinary stamp, so a result other than 0 ends it.
    ASSERT_EQ(std::system(QStringLiteral("gfix -mode read_only -user SYSDBA '%1'").arg(banco.caminho()).toUtf8().constData()), 0);
    const ResultadoDaExecucao r = executarAtualizacao(banco.caminho());
    // Keeps the first six lines of an ordinary run without steps. The warning then stands where
    // the stamp would be reported, and the closing line follows.
    const QStringList esperadas = linhasSemPassos(28).mid(0, 6)
                            + QStringList{QStringLiteral("Aviso: O banco de dados %1 está em modo somente leitura, posto "
                                                         "fora do atualizador; não há passos a aplicar, e ele fica como "
                                                         "está.")
                                              .arg(banco.caminho()),
                                          QStringLiteral("--- Versão atualizada! ---")};
    EXPECT_EQ(r.linhas, esperadas);
    EXPECT_EQ(r.fim, Atualizador::Fim::atualizado) << r.erro.toStdString();
    EXPECT_EQ(banco.versao(), QStringLiteral("28"));
    // The run must also leave the mode alone: 1 means that the database is still read-only.
    EXPECT_EQ(banco.valor(QStringLiteral("select MON$READ_ONLY from MON$DATABASE")), QStringLiteral("1"));
}

}  // namespace

namespace {

// Stops the run at the first commit boundary that matches.
class ParaEm : public Interlocutor {
public:
    explicit ParaEm(Fronteira f) : alvo_(f) {}
    void linha(const QString& texto) override { linhas << texto; }
    bool continuar(const Fronteira& f) override
    {
        // The total of transactions is not compared. The version, the transaction and whether it
        // is the stamp already identify the boundary.
        return !(f.versao == alvo_.versao && f.transacao == alvo_.transacao && f.carimbo == alvo_.carimbo);
    }
    QStringList linhas;

private:
    Fronteira alvo_;
};

struct CasoDeParada {
    // The four values are the version, the transaction, how many transactions the version has and
    // whether this is the stamp: {2, 1, 2, false} is after transaction 1 of 2 of version 2.
    Fronteira onde;
    const char* versaoGravada;
    const char* ultimaLinha;
    const char* consulta;  // what the committed part shows
    const char* resultado;
};

// In the first case the query gives "1/0": the table CONFIGS exists but has no rows yet, so the
// first transaction was kept and the second did not run, while the version still reads 1. In the
// second case the stamp of version 5 is in and the table INDICES is absent, so version 6 had not
// begun.
TEST(Execucao, PedidoDeParadaSoTerminaNumaFronteiraDeConfirmacao)
{
    const CasoDeParada casos[] = {
        // Between the two transactions of version 2: the first is committed, the version still reads 1.
        {{2, 1, 2, false}, "1", "Atualização interrompida a pedido, com a transação 1 da versão 2 aplicada; a próxima execução continua dali.",
         "select (select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'CONFIGS') || '/' || (select count(*) from CONFIGS)"
         " from RDB$DATABASE", "1/0"},
        // Right after the stamp of version 5: nothing of version 6.
        {{5, 1, 1, true}, "5", "Atualização interrompida a pedido, com o banco de dados na versão 5.",
         "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'INDICES'", "0"},
    };
    for (const CasoDeParada& caso : casos) {
        BancoDeTeste banco;
        // Set before the updater is used, as it is called directly here and not through
        // executarAtualizacao.
        QDir::setCurrent(banco.pasta());
        ParaEm interlocutor(caso.onde);
        Atualizador atualizador(interlocutor, caminhoExe());
        EXPECT_EQ(atualizador.executar(banco.caminho()), Atualizador::Fim::interrompido);
        EXPECT_EQ(interlocutor.linhas.last(), QString::fromUtf8(caso.ultimaLinha));
        EXPECT_EQ(banco.versao(), QString::fromUtf8(caso.versaoGravada));
        EXPECT_EQ(banco.valor(QString::fromUtf8(caso.consulta)), QString::fromUtf8(caso.resultado));
    }
}

}  // namespace

namespace {

// An update script file that the splitter refuses stops the run before its
// first change: the error names the file, the refusal and its line, the
// record holds it, and the database is as it was.
TEST(Execucao, ArquivoQueODivisorRecusaParaAExecucaoAntesDeQualquerMudanca)
{
    struct Caso {
        const char* nome;
        QByteArray acrescimo;  // at the end of update4_0.sql, on a line of its own
        const char* motivo;
    };
    // Commands end with ^ in this script. In the unclosed quote the ^ falls inside the text and so
    // does not end the command.
    const Caso casos[] = {
        {"aspas sem fim", "select 'sem fim from RDB$DATABASE^\n", "texto, identificador ou comentário não fechado"},
        {"comentário sem fim", "/* sem fim\n", "texto, identificador ou comentário não fechado"},
        {"COMMIT", "COMMIT^\n", "comando de script não aceito: COMMIT"},
        {"SET TERM", "SET TERM ; ^\n", "comando de script não aceito: SET TERM"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto banco = bancoNaVersao(3);
        QFile arquivo(banco->pasta() + QStringLiteral("/update4_0.sql"));
        ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
        const qsizetype linha = arquivo.readAll().count('\n') + 2;
        arquivo.write("\n" + caso.acrescimo);
        // Closes the file so that the addition is on disk before the run reads it.
        arquivo.close();

        QStringList linhas;
        LinhasPara paraALista([&linhas](const QString& l) { linhas << l; });
        Atualizador atualizador(paraALista, caminhoExe());
        const QStringList esquema = descreverEsquema(*banco);
        const ResultadoDaExecucao r = executarAtualizacao(atualizador, linhas, banco->caminho());
        EXPECT_FALSE(r.fim.has_value());
        const QString erro = QStringLiteral("versão 4: o arquivo de atualização \"update4_0.sql\" não pode ser executado: "
                                            "%1, na linha %2")
                                 .arg(QString::fromUtf8(caso.motivo))
                                 .arg(linha);
        EXPECT_TRUE(r.erro.contains(erro)) << r.erro.toStdString();
        // No line about a step may follow the opening, so the refusal comes before version 4 is
        // announced.
        EXPECT_EQ(r.linhas, abertura(3));
        EXPECT_EQ(banco->versao(), QStringLiteral("3"));
        EXPECT_EQ(descreverEsquema(*banco), esquema);
        // The path is asked for after the run, since it belongs to the record that this run wrote.
        // The same error must be in it, so a refusal can be traced later from the record alone.
        QFile registro(atualizador.ultimoRegistro());
        ASSERT_TRUE(registro.open(QIODevice::ReadOnly)) << atualizador.ultimoRegistro().toStdString();
        EXPECT_TRUE(QString::fromUtf8(registro.readAll()).contains(erro));
    }
}

}  // namespace
