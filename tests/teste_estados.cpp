// The shapes a run compares with: the record matches what the steps leave, a
// drift that a pending step would meet stops the run before its first change,
// a half-applied step is resumed only from a state it leaves in full, no
// version is stamped without its work, and --verificar tells whether a
// database is what its version leaves.

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "apoio/Apoio.h"
#include "apoio/LinhaDeComando.h"
#include "apoio/Versoes.h"
#include "db/DatabaseModule.h"
#include "db/SQLData.h"
#include "migrations/Passos.h"
#include "motor/catalogo/EstadosEsperados.h"

namespace {

// Joins with line feeds so that one contains() can search the whole output. The fragments sought
// in the tests below fit within one line and keep their two leading spaces, which mark an entry of
// a list.
QString textoDe(const Saida& s)
{
    return s.linhas.join(u'\n');
}

// The schema and every row: what "nothing changed" compares.
struct Retrato {
    QStringList esquema, linhas;
    // Without a value when no version can be read, so a version row that appears or vanishes
    // during a run also makes two portraits differ.
    std::optional<QString> versao;
    bool operator==(const Retrato&) const = default;
};
// Callers take the first portrait after their own change to the database and the second after the
// run. Taken before the change, it would differ even when the run touches nothing.
Retrato retratar(const BancoDeTeste& b)
{
    return {descreverEsquema(b), descreverLinhas(b), b.versao()};
}

// Runs the generator as a separate process on a fresh test database and compares its standard
// output, line by line, with the record kept in the project. A step that leaves something else
// makes the two lists differ until the record is written again.
TEST(EstadosEsperados, ORegistroEOQueUmaExecucaoLimpaDeixa)
{
    BancoDeTeste banco;
    QProcess p;
    // The program name is appended with no separator, so caminhoExe() has to end in a slash.
    p.start(caminhoExe() + QStringLiteral("gerar-estados"), {banco.caminho()});
    // The limit is ten minutes, in milliseconds. It is an ASSERT because the exit code and the
    // output mean nothing while the process is still running.
    ASSERT_TRUE(p.waitForFinished(600000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Both sides are split the same way, so a final line feed gives an empty last element on both.
    // A record that lacks the final line feed therefore differs by one element.
    const QStringList gerado = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    // The macro must expand to a string literal, since it is joined with the path at compile time.
    // The file is opened without text translation, so carriage returns in the record would count
    // as differences.
    QFile arquivo(QStringLiteral(RAIZ_DO_PROJETO "/migrations/estados-esperados.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QStringList gravado = QString::fromUtf8(arquivo.readAll()).split(u'\n');
    EXPECT_EQ(gravado, gerado) << diferencas(gravado, gerado).toStdString()
                               << "\nOs passos mudaram: grave de novo com build/bin/gerar-estados COPIA_DA_AMOSTRA.fdb"
                                  " > migrations/estados-esperados.txt";
}

// A database changed before the run; the step that meets the change.
struct Deriva {
    std::string nome;
    // A version well below that of the conflicting step shows that the check looks past the next
    // step: a database at 0 is refused for a table that version 28 creates.
    int versao;  // the database is brought to this version first
    QStringList mudanca;
    QStringList trechos;  // each in the error text
};

class DerivaAntesDaExecucao : public testing::TestWithParam<Deriva> {};

// The drift is put in first and the portrait taken after it, so the final comparison tells what
// the run did and not what the case did. The refusal arrives as error text with no end value,
// unlike a step that fails midway, which the Carimbo tests see as passoFalhou.
TEST_P(DerivaAntesDaExecucao, ParaAntesDaPrimeiraMudancaNomeandoADiferenca)
{
    const Deriva& caso = GetParam();
    auto banco = bancoNaVersao(caso.versao);
    banco->executar(caso.mudanca);
    const Retrato antes = retratar(*banco);

    const ResultadoDaExecucao r = executarAtualizacao(banco->caminho(), true);

    EXPECT_FALSE(r.fim.has_value());
    // Each fragment is looked for separately, so a case can demand several differences without
    // fixing their order or the text between them.
    for (const QString& trecho : caso.trechos)
        EXPECT_TRUE(r.erro.contains(trecho)) << trecho.toStdString() << "\nnot in\n" << r.erro.toStdString();
    EXPECT_TRUE(r.erro.contains(QStringLiteral("nada foi alterado"))) << r.erro.toStdString();
    EXPECT_EQ(retratar(*banco), antes);
    // Looks for backup files in the database's own folder. A refusal has to come before a backup
    // is made, not just before the first step.
    EXPECT_TRUE(QDir(banco->pasta()).entryList({QStringLiteral("*.nbk")}).isEmpty()) << "no backup before a refusal";
}

// Some fragments stop in the middle of the parenthesis, as in "(no banco: VARCHAR(10)", and leave
// the expected side open. The last case makes two changes that concern versions 7 and 28 and wants
// both in one error, so a check that ended at the first difference would fail it. The names become
// part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Casos, DerivaAntesDaExecucao,
    testing::Values(
        Deriva{"TabelaDaInstalacaoComONomeDeUmaDaVersao28", 0,
               {QStringLiteral("create table CLIENTES_WEB (X integer)")},
               {QStringLiteral("versão 28: a tabela CLIENTES_WEB (no banco: tabela; esperado: ausente)")}},
        Deriva{"TabelaDeOutraFormaComONomeDeUmaDaVersao15", 3,
               {QStringLiteral("create table STATUS_COMM (CODIGO varchar(10), TEXTO varchar(20))")},
               {QStringLiteral("versão 15: a tabela STATUS_COMM")}},
        Deriva{"ColunaDeOutroTipoQueAVersao14Acrescenta", 2,
               {QStringLiteral("alter table TAGS add TIPO varchar(10)")},
               {QStringLiteral("versão 14: a coluna TAGS.TIPO (no banco: VARCHAR(10)")}},
        Deriva{"IndiceComONomeDeUmDaVersao7EmOutraTabela", 0,
               {QStringLiteral("create index IDX_RATEIOGRUPOEXECS1 on CLIENTES (CLIENTE_ID)")},
               {QStringLiteral("versão 7: o índice IDX_RATEIOGRUPOEXECS1")}},
        Deriva{"GeradorDaVersao7JaCriado", 0, {QStringLiteral("create generator GEN_TARIFAID")},
               {QStringLiteral("versão 7: o gerador GEN_TARIFAID (no banco: gerador; esperado: ausente)")}},
        Deriva{"ProcedimentoDeOutraFormaComONomeDeUmDaVersao7", 0,
               {QStringLiteral("create procedure RATEIO_TARIFA (A integer) returns (B integer) as begin b = a; "
                               "suspend; end")},
               {QStringLiteral("versão 7: o procedimento RATEIO_TARIFA")}},
        Deriva{"IndiceQueAVersao7RemoveJaRemovido", 0, {QStringLiteral("drop index IDX_RATEIOS_1")},
               {QStringLiteral("versão 7: o índice IDX_RATEIOS_1 (no banco: ausente")}},
        Deriva{"VariasDiferencasListadasJuntas", 0,
               {QStringLiteral("create table CLIENTES_WEB (X integer)"), QStringLiteral("create generator GEN_TARIFAID")},
               {QStringLiteral("versão 7: o gerador GEN_TARIFAID"), QStringLiteral("versão 28: a tabela CLIENTES_WEB")}}),
    [](const testing::TestParamInfo<Deriva>& i) { return i.param.nome; });

// An update script file of a pending step that the run could not use.
struct ArquivoRuim {
    std::string nome;
    int versao;  // the database is brought to this version first
    const char* arquivo;
    // Written byte for byte, so a case decides its own line endings.
    QByteArray conteudo;  // empty with `remover`
    bool remover;
    // Completes the sentence after the file name: "não existe" gives o arquivo de atualização
    // "update9_1.sql" não existe.
    const char* trecho;
};

class ArquivoDeUmPassoPendente : public testing::TestWithParam<ArquivoRuim> {};

// Spoils one script in the database's folder and expects a refusal that names it. The database
// itself stays as bancoNaVersao left it, so the script is the sole reason to stop.
TEST_P(ArquivoDeUmPassoPendente, ParaAntesDaPrimeiraMudancaNomeandoOArquivo)
{
    const ArquivoRuim& caso = GetParam();
    auto pronto = bancoNaVersao(caso.versao);
    // Refers to the database that pronto holds, so pronto has to stay alive until the end of the
    // test.
    const BancoDeTeste& banco = *pronto;
    const QString arquivo = QDir(banco.pasta()).filePath(QString::fromLatin1(caso.arquivo));
    // The result is ignored on purpose: the file is either left out or written anew just below,
    // and an absent file serves both.
    QFile::remove(arquivo);
    if (!caso.remover) {
        // The inner scope closes the file, and so flushes it, before the run reads it. With f
        // still open, buffered bytes might not have reached the disk.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(caso.conteudo);
    }
    const Retrato antes = retratar(banco);

    const ResultadoDaExecucao r = executarAtualizacao(banco.caminho());

    EXPECT_FALSE(r.fim.has_value());
    EXPECT_TRUE(r.erro.contains(QStringLiteral("o arquivo de atualização \"%1\" %2")
                                    .arg(QString::fromLatin1(caso.arquivo), QString::fromUtf8(caso.trecho))))
        << r.erro.toStdString();
    EXPECT_TRUE(r.erro.contains(QStringLiteral("nada foi alterado"))) << r.erro.toStdString();
    EXPECT_EQ(retratar(banco), antes);
}

// The first three cases start at version 0, with eight other versions before the one that needs
// the script. The file holding just a comment is not empty in bytes but has no command, and it is
// refused as well. In the others the script belongs to the very next version, for instance
// update4_2.sql with the database at 3.
INSTANTIATE_TEST_SUITE_P(Casos, ArquivoDeUmPassoPendente,
                         testing::Values(
                             // Of a later step.
                             ArquivoRuim{"Update9_1Ausente", 0, "update9_1.sql", {}, true, "não existe"},
                             ArquivoRuim{"Update9_1Vazio", 0, "update9_1.sql", "-- nada aqui\r\n", false,
                                         "não contém nenhum comando"},
                             ArquivoRuim{"Update9_1ComAspasAbertas", 0, "update9_1.sql", "select 'x from RDB$DATABASE",
                                         false, "não pode ser executado: texto, identificador ou comentário não fechado"},
                             // Of the first step, whatever transaction reads it.
                             ArquivoRuim{"Update2_0Ausente", 1, "update2_0.sql", {}, true, "não existe"},
                             ArquivoRuim{"Update2_1Ausente", 1, "update2_1.sql", {}, true, "não existe"},
                             ArquivoRuim{"Update4_2Ausente", 3, "update4_2.sql", {}, true, "não existe"},
                             ArquivoRuim{"Update6_4Ausente", 5, "update6_4.sql", {}, true, "não existe"},
                             ArquivoRuim{"Update7_0Ausente", 6, "update7_0.sql", {}, true, "não existe"}),
                         [](const testing::TestParamInfo<ArquivoRuim>& i) { return i.param.nome; });

// A plain test beside the parameterized suite of the same name. The two do not clash, because the
// parameterized one is registered under the prefix "Casos/". It is the counterpart of the drift
// cases: objects that no step meets must not stop the run and must come out of it unchanged.
TEST(DerivaAntesDaExecucao, ObjetosDaPropriaInstalacaoNaoParamAExecucaoEFicam)
{
    BancoDeTeste banco;
    const QStringList proprios = {
        QStringLiteral("create table MEDICOES_PROPRIAS (ID integer not null primary key, TEXTO varchar(40))"),
        QStringLiteral("create index IDX_CLIENTES_PROPRIO on CLIENTES (CLIENTE_ID)"),
        QStringLiteral("create trigger TRIG_MEDICOES_PROPRIAS for MEDICOES_PROPRIAS before insert as begin "
                       "new.TEXTO = upper(new.TEXTO); end"),
        QStringLiteral("create role LEITURA_PROPRIA"),
        QStringLiteral("grant select on CLIENTES to LEITURA_PROPRIA"),
        QStringLiteral("grant select on MEDICOES_PROPRIAS to user COMMSVC"),
    };
    banco.executar(proprios);
    // Comes after the definitions because it needs both the table and its trigger. The trigger
    // turns the text into capitals on insert, so the row already reads PRIMEIRA before the run
    // starts.
    banco.executar(QStringLiteral("insert into MEDICOES_PROPRIAS values (1, 'primeira')"));
    const QStringList antes = descreverEsquema(banco);

    const ResultadoDaExecucao r = executarAtualizacao(banco.caminho());

    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << r.erro.toStdString() << texto(r.linhas);
    const QStringList depois = descreverEsquema(banco);
    // The steps change much of the schema, so the whole description cannot be compared. Each name
    // created above contains PROPRI, which picks out the facts on the table, index, trigger, role
    // and both grants.
    QStringList fatosProprios;
    for (const QString& fato : antes)
        if (fato.contains(QStringLiteral("PROPRI")))
            fatosProprios << fato;
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(fatosProprios.isEmpty());
    for (const QString& fato : fatosProprios)
        EXPECT_TRUE(depois.contains(fato)) << fato.toStdString();
    EXPECT_EQ(banco.consultar(QStringLiteral("select ID, TEXTO from MEDICOES_PROPRIAS")),
              QStringList{QStringLiteral("1|PRIMEIRA")});
    EXPECT_EQ(banco.versao(), QStringLiteral("28"));
}

// Stops version 13 after its first transaction, takes away a right and runs again. The database
// still records 12 but holds part of 13, so the run must recognise a state that version 13 leaves
// before it continues. With the right gone no such state fits, and the run refuses instead of
// carrying on from a guess.
TEST(Retomada, UmDireitoRevogadoDepoisDaTransacaoQueOConcedeuRecusaARetomada)
{
    auto banco = bancoNaVersao(12);
    // The text gives the version and the transaction after which to stop. Without this ASSERT a
    // run that went past the boundary would make the rest of the test meaningless.
    ASSERT_TRUE(interromperNaFronteira(*banco, QStringLiteral("13:1")));
    banco->executar(QStringLiteral("revoke all on LOG_USUARIOS from user CONFIGAPP"));
    const Retrato antes = retratar(*banco);

    const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());

    EXPECT_FALSE(r.fim.has_value());
    EXPECT_TRUE(r.erro.contains(QStringLiteral("nenhum estado que a versão 13 deixa"))) << r.erro.toStdString();
    // The error has to name the missing right itself, not just say that the state is unknown.
    EXPECT_TRUE(r.erro.contains(QStringLiteral("o direito de usuário CONFIGAPP a SELECT em tabela LOG_USUARIOS "
                                               "(no banco: ausente; esperado: concedido)")))
        << r.erro.toStdString();
    EXPECT_EQ(retratar(*banco), antes);
}

// As a run of an older tool leaves the installation's table of the last
// step's name after the step failed on it: 27 stamped, the table there.
struct TabelaDaInstalacao {
    std::string nome;
    QString criacao;
    // The difference that the refusal must name, besides saying that no state of version 28
    // matches.
    QString trecho;
};

class TabelaComONomeDaDoUltimoPasso : public testing::TestWithParam<TabelaDaInstalacao> {};

// The same table that gives a drift error from version 0 gives another message here. Version 28 is
// the next step, so its table being there already could mean a half-applied step, and the run
// compares it with the states the step leaves. As none matches, the table is not adopted and 28 is
// not stamped.
TEST_P(TabelaComONomeDaDoUltimoPasso, NaoEhTomadaPeloPassoNemCarimbada)
{
    auto banco = bancoNaVersao(27);
    banco->executar(GetParam().criacao);
    const Retrato antes = retratar(*banco);

    const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());

    EXPECT_FALSE(r.fim.has_value());
    EXPECT_TRUE(r.erro.contains(QStringLiteral("nenhum estado que a versão 28 deixa"))) << r.erro.toStdString();
    EXPECT_TRUE(r.erro.contains(GetParam().trecho)) << r.erro.toStdString();
    EXPECT_EQ(retratar(*banco), antes);
}

// In the first case the table should not be there at all. The second has the four expected column
// names, yet the refusal names the LOGIN column, so matching names alone do not pass for the
// step's work.
INSTANTIATE_TEST_SUITE_P(
    Casos, TabelaComONomeDaDoUltimoPasso,
    testing::Values(
        TabelaDaInstalacao{"DeOutrasColunas", QStringLiteral("create table CLIENTES_WEB (X integer)"),
                           QStringLiteral("a tabela CLIENTES_WEB (no banco: tabela; esperado: ausente)")},
        TabelaDaInstalacao{"DasMesmasColunasSemOsDireitos",
                           QStringLiteral("create table CLIENTES_WEB (ID_CLIENTE integer, LOGIN varchar(32), "
                                          "SENHA varchar(32), IDIOMA varchar(32))"),
                           QStringLiteral("a coluna CLIENTES_WEB.LOGIN (no banco: VARCHAR(32)")}),
    [](const testing::TestParamInfo<TabelaDaInstalacao>& i) { return i.param.nome; });

// What the installation changes, on the run's own connection, between the
// last commit of a step and its stamp, and what the refusal names. The check
// reads the catalog only as far as the step's objects: a removed object, one
// the step removed that is back, a changed trigger, procedure or rule, a
// right, a row, and rows copied from a table the step does not change.
struct MudancaAntesDoCarimbo {
    const char* nome;
    int versao;
    QStringList comandos;
    // Part of the refusal's text. Where it ends before the closing parenthesis, the expected side
    // is not checked.
    QString diferenca;
};

// Uses the question asked at a commit boundary as the moment to interfere, since the step's work
// is committed by then and its stamp is not. Lines go to the test's list, where the refusal is
// read afterwards.
class MudaAntesDoCarimbo : public Interlocutor {
public:
    // Keeps references to both arguments, so the case and the list have to outlive this object.
    MudaAntesDoCarimbo(const MudancaAntesDoCarimbo& mudanca, QStringList& linhas) : mudanca_(mudanca), linhas_(linhas) {}
    void linha(const QString& t) override { linhas_ << t; }
    bool continuar(const Fronteira& f) override
    {
        // Holds after the last transaction of the chosen version and before its stamp. For a
        // version with two transactions it is false at 1 of 2 and true at 2 of 2. Acting at 1 of 2
        // would disturb the second transaction instead of testing the stamp.
        if (f.versao == mudanca_.versao && !f.carimbo && f.transacao == f.transacoes)
            for (const QString& comando : mudanca_.comandos)
                executarAParte(*modDatabase, comando);
        // The run has to go on; stopping here would mean the check before the stamp is not
        // reached.
        return true;
    }

private:
    const MudancaAntesDoCarimbo& mudanca_;
    QStringList& linhas_;
};

class Carimbo : public testing::TestWithParam<MudancaAntesDoCarimbo> {};

// Starts one version below, so the disturbed step is the first to run. The step commits its work,
// the interlocutor spoils it, and the stamp has to be withheld.
TEST_P(Carimbo, UmaVersaoCujoTrabalhoNaoEstaNoBancoNaoEhRegistrada)
{
    const MudancaAntesDoCarimbo& mudanca = GetParam();
    auto banco = bancoNaVersao(mudanca.versao - 1);
    QStringList linhas;
    MudaAntesDoCarimbo interlocutor(mudanca, linhas);
    Atualizador atualizador(interlocutor, caminhoExe());
    // The updater is called directly here, so the test itself makes the database's folder the
    // current one. This holds for the whole process, and later tests inherit it.
    QDir::setCurrent(banco->pasta());

    // The refusal comes after committed work, so it is reported as a failed step, with its text as
    // the last line.
    EXPECT_EQ(atualizador.executar(banco->caminho(), false), Atualizador::Fim::passoFalhou);

    // Calling last() on an empty list is not allowed, so the test must end here if nothing was
    // written.
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_TRUE(linhas.last().startsWith(QStringLiteral("  Erro: A versão %1 não foi registrada").arg(mudanca.versao)))
        << linhas.last().toStdString();
    EXPECT_TRUE(linhas.last().contains(mudanca.diferenca)) << linhas.last().toStdString();
    // The step's transactions stay committed, but the recorded version must remain the earlier
    // one.
    EXPECT_EQ(banco->versao(), QString::number(mudanca.versao - 1));
}

// The cases spoil the work in both directions. IDX_CLIENTES_1 is an index that version 6 removes,
// so its return is the fault and the expected side reads "ausente". The foreign key is dropped and
// added again because its rule cannot be altered in place; just the delete rule changes, from SET
// NULL to CASCADE. The copied rows count as missing only if PERIODOS has rows to copy.
INSTANTIATE_TEST_SUITE_P(
    Casos, Carimbo,
    testing::Values(
        MudancaAntesDoCarimbo{"DireitoRevogado", 15, {QStringLiteral("revoke all on STATUS_COMM from user COMMSVC")},
                              QStringLiteral("o direito de usuário COMMSVC a SELECT em tabela STATUS_COMM")},
        MudancaAntesDoCarimbo{"IndiceRemovido", 2, {QStringLiteral("drop index IDX_TAGSCANAIS_1")},
                              QStringLiteral("o índice IDX_TAGSCANAIS_1 (no banco: ausente")},
        MudancaAntesDoCarimbo{"IndiceQueOPassoRemoveDeVolta", 6, {QStringLiteral("create index IDX_CLIENTES_1 on CLIENTES (NOME)")},
                              QStringLiteral("o índice IDX_CLIENTES_1 (no banco: de CLIENTES (NOME); esperado: ausente)")},
        MudancaAntesDoCarimbo{"GatilhoDesativado", 5, {QStringLiteral("alter trigger TRIG_HISTORICOS_H_2 inactive")},
                              QStringLiteral("o gatilho TRIG_HISTORICOS_H_2 (no banco: de HISTORICOS_H AFTER UPDATE POSITION 0 INACTIVE")},
        MudancaAntesDoCarimbo{"ProcedimentoReescrito", 17,
                              {QStringLiteral("alter procedure RATEIO_PARAMETRO (EXEC_ID integer, MONTANTE double precision) as begin end")},
                              QStringLiteral("o procedimento RATEIO_PARAMETRO (no banco: (EXEC_ID INTEGER, MONTANTE DOUBLE PRECISION) RETURNS (), código-fonte")},
        MudancaAntesDoCarimbo{"RegraDaChaveEstrangeira", 16,
                              {QStringLiteral("alter table CANAIS drop constraint FK_CANAIS_0"),
                               QStringLiteral("alter table CANAIS add constraint FK_CANAIS_0 foreign key (LOCAL_ID) "
                                              "references LOCAIS (LOCAL_ID) on update cascade on delete cascade")},
                              QStringLiteral("a restrição FK_CANAIS_0 (no banco: FOREIGN KEY de CANAIS (LOCAL_ID) para LOCAIS (LOCAL_ID) "
                                             "ao atualizar CASCADE, ao excluir CASCADE; esperado: FOREIGN KEY de CANAIS (LOCAL_ID) "
                                             "para LOCAIS (LOCAL_ID) ao atualizar CASCADE, ao excluir SET NULL)")},
        MudancaAntesDoCarimbo{"GeradorRemovido", 6, {QStringLiteral("drop generator GEN_FLAG")},
                              QStringLiteral("o gerador GEN_FLAG (no banco: ausente")},
        MudancaAntesDoCarimbo{"LinhaApagada", 2, {QStringLiteral("delete from CONFIGS where PARAM_NAME = 'PARAM1_NAME'")},
                              QStringLiteral("a linha de CONFIGS com PARAM_NAME = 'PARAM1_NAME' (no banco: ausente")},
        MudancaAntesDoCarimbo{"LinhasCopiadasApagadas", 8, {QStringLiteral("delete from PERIODOS_SEGMENTOS")},
                              QStringLiteral("as linhas de PERIODOS copiadas para PERIODOS_SEGMENTOS (no banco: ausente")}),
    [](const testing::TestParamInfo<MudancaAntesDoCarimbo>& i) { return std::string(i.param.nome); });

// One database serves both halves. With an extra table of the installation the check still exits
// with 0 and merely lists the table; once an index of version 7 is dropped it exits with 6 and
// names it. An addition is thus reported without counting as a difference.
TEST(Verificar, UmBancoNaVersao28EstaComoElaODeixaAteQueUmIndiceDeUmPassoSome)
{
    auto banco = bancoNaVersao(28);
    banco->executar(QStringLiteral("create table ANOTACOES_PROPRIAS (TEXTO varchar(20))"));

    const Saida certo = rodarCli({QStringLiteral("--verificar"), banco->caminho()});
    EXPECT_EQ(certo.codigo, 0) << textoDe(certo).toStdString() << certo.erro.toStdString();
    EXPECT_TRUE(textoDe(certo).contains(QStringLiteral("O banco de dados está como a versão 28 o deixa.")))
        << textoDe(certo).toStdString();
    EXPECT_TRUE(textoDe(certo).contains(QStringLiteral("  a tabela ANOTACOES_PROPRIAS"))) << textoDe(certo).toStdString();

    banco->executar(QStringLiteral("drop index IDX_RATEIOGRUPOEXECS1"));
    const Retrato antes = retratar(*banco);
    const Saida errado = rodarCli({QStringLiteral("--verificar"), banco->caminho()});
    EXPECT_EQ(errado.codigo, 6) << textoDe(errado).toStdString() << errado.erro.toStdString();
    EXPECT_TRUE(textoDe(errado).contains(QStringLiteral("  o índice IDX_RATEIOGRUPOEXECS1 (no banco: ausente; esperado: ")))
        << textoDe(errado).toStdString();
    // Checking must not repair what it finds: the index is still missing afterwards.
    EXPECT_EQ(retratar(*banco), antes);
}

// Repeats the check with the host:path form, which Firebird opens through its server instead of as
// a plain local path. Both outcomes, 0 and 6, have to be the same that way.
TEST(Verificar, PeloServidor)
{
    auto banco = bancoNaVersao(28);
    const QString peloServidor = QStringLiteral("127.0.0.1:") + banco->caminho();

    const Saida certo = rodarCli({QStringLiteral("--verificar"), peloServidor});
    EXPECT_EQ(certo.codigo, 0) << textoDe(certo).toStdString() << certo.erro.toStdString();

    banco->executar(QStringLiteral("revoke all on CLIENTES_WEB from user COMMSVC"));
    const Saida errado = rodarCli({QStringLiteral("--verificar"), peloServidor});
    EXPECT_EQ(errado.codigo, 6) << textoDe(errado).toStdString() << errado.erro.toStdString();
    EXPECT_TRUE(textoDe(errado).contains(QStringLiteral("  o direito de usuário COMMSVC a SELECT em tabela CLIENTES_WEB "
                                                   "(no banco: ausente; esperado: concedido)")))
        << textoDe(errado).toStdString();
}

// The database holds the work of version 20 but records 21. The check compares with the recorded
// version, so the work missing from 21 shows up as a difference. The test looks at the heading and
// leaves open which objects are listed.
TEST(Verificar, UmBancoQueOutraVersaoDeixouDifereDaQueEleRegistra)
{
    auto banco = bancoNaVersao(20);
    banco->executar(QStringLiteral("update INFO set VALOR = '21' where PARAM = 'VERSAO'"));

    const Saida s = rodarCli({QStringLiteral("--verificar"), banco->caminho()});

    EXPECT_EQ(s.codigo, 6) << textoDe(s).toStdString() << s.erro.toStdString();
    EXPECT_TRUE(textoDe(s).contains(QStringLiteral("O banco de dados difere do que a versão 21 deixa em:")))
        << textoDe(s).toStdString();
}

}  // namespace
