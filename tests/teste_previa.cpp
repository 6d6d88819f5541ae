// The preview: what a run would send, as an isql script, from the same steps.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "apoio/Apoio.h"
#include "apoio/LinhaDeComando.h"
#include "apoio/Versoes.h"

namespace {

// One finished isql run. Callers test codigo first and print erro when it is not 0; out stays as
// raw bytes, while erro is already decoded from the local 8-bit encoding.
struct SaidaDoIsql {
    int codigo;
    QByteArray out;
    QString erro;
};

// Blocks until the program ends, so both streams are complete when they are read. The arguments go
// as a list, without a shell, so a path with spaces needs no quoting.
SaidaDoIsql rodarIsql(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    // 600000 ms is ten minutes; the default of QProcess is 30 seconds.
    p.waitForFinished(600000);
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromLocal8Bit(p.readAllStandardError())};
}

// Callers take the script from bytes and the exit code from codigo.
Saida previa(const BancoDeTeste& banco)
{
    return rodarCli({QStringLiteral("--sql"), banco.caminho()});
}

// The preview run by isql on `peloIsql`, and the tool's own run on
// `pelaFerramenta`: both end in the same database.
void conferirPeloIsql(const BancoDeTeste& peloIsql, const BancoDeTeste& pelaFerramenta, const QByteArray& script)
{
    const QString arquivo = peloIsql.pasta() + QStringLiteral("/previa.sql");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script);
    // Closing flushes the file, so isql reads the whole script. It was opened without the Text
    // flag, so the bytes are those the tool printed.
    f.close();
    // With -bail isql stops at the first failing statement and ends with a nonzero code, which the
    // next check relies on; -ch UTF8 makes it read the script's accents as UTF-8.
    const SaidaDoIsql isql = rodarIsql(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"),
                                                         QStringLiteral("UTF8"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                         QStringLiteral("-i"), arquivo, peloIsql.caminho()});
    // ASSERT leaves only this function, not the calling test, so both tests call it as their last
    // step.
    ASSERT_EQ(isql.codigo, 0) << isql.erro.toStdString() << isql.out.toStdString();
    const ResultadoDaExecucao r = executarAtualizacao(pelaFerramenta.caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << r.erro.toStdString();
    EXPECT_EQ(peloIsql.versao(), QStringLiteral("28"));
    // An empty text means no difference; any other text is printed by the failure and shows what
    // differs.
    EXPECT_EQ(diferencas(descreverEsquema(peloIsql), descreverEsquema(pelaFerramenta)), QString());
    EXPECT_EQ(diferencas(descreverLinhas(peloIsql), descreverLinhas(pelaFerramenta)), QString());
}

TEST(Previa, PeloIsqlTerminaNoMesmoBancoQueAExecucaoDaFerramenta)
{
    BancoDeTeste peloIsql;
    BancoDeTeste pelaFerramenta;
    // The script is taken from the same database isql then changes, so it fits only if the preview
    // left that database untouched.
    const Saida p = previa(peloIsql);
    ASSERT_EQ(p.codigo, 0) << p.erro.toStdString();
    conferirPeloIsql(peloIsql, pelaFerramenta, p.bytes);
}

// A database whose version 7 stopped after its second transaction: the
// preview shows the plan of the run that would resume it, and isql running it
// ends where the tool's resumed run ends.
TEST(Previa, DeUmPassoInterrompidoMostraARetomada)
{
    BancoDeTeste peloIsql;
    BancoDeTeste pelaFerramenta;
    for (const BancoDeTeste* banco : {&peloIsql, &pelaFerramenta}) {
        // Both databases must stop at the same boundary, or the final comparison would start from
        // different states.
        ASSERT_TRUE(interromperNaFronteira(*banco, QStringLiteral("7:2")));
    }
    const Saida p = previa(peloIsql);
    ASSERT_EQ(p.codigo, 0) << p.erro.toStdString();
    const QString texto = QString::fromUtf8(p.bytes);
    // The three comments are searched as one text, so nothing may stand between the version's
    // title, the note on the resumed run and the first action still to be sent.
    const qsizetype cabecalho = texto.indexOf(QStringLiteral("/* Aplicando atualizações para a versão 7... */\n"
                                                             "/* Retomando a versão 7: transações 1 e 2 já aplicadas. */\n"
                                                             "/* Adicionando novos campos para a cópia de strings... */"));
    EXPECT_GE(cabecalho, 0) << texto.toStdString();
    // This table belongs to the transactions already committed; creating it again would fail and,
    // with -bail, end the isql run.
    EXPECT_FALSE(texto.contains(QStringLiteral("CREATE TABLE RATEIO_GRUPOS")));
    conferirPeloIsql(peloIsql, pelaFerramenta, p.bytes);
}

TEST(Previa, TrazCabecalhosLinhasEArquivosEmLinhaNaOrdem)
{
    BancoDeTeste banco;
    const QString texto = QString::fromUtf8(previa(banco).bytes);
    const QStringList marcos = {
        QStringLiteral("/* Aplicando atualizações para a versão 1... */"),
        QStringLiteral("/* Criando tabela INFO... */"),
        QStringLiteral("update or insert into INFO (PARAM, VALOR) values ('VERSAO', '1') matching (PARAM)"),
        QStringLiteral("/* Alterando procedimentos dos rateios... */"),
        QStringLiteral("PROCEDURE RATEIO_CONSUMOIND"),  // update2_0.sql, in its place
        QStringLiteral("/* Aplicando alterações ao DB... */\nCOMMIT^"),
        QStringLiteral("/* Convertendo períodos antigos para segmentos... */"),
        QStringLiteral("insert into PERIODOS_SEGMENTOS(PERIODO_ID, STARTTIME, ENDTIME, DIAS) select"),
        QStringLiteral("insert into CONFIGS values('PARAM10_UNIDADE', '')"),
        QStringLiteral("/* Atualizando versão... */"),
        QStringLiteral("values ('VERSAO', '28') matching (PARAM)"),
    };
    // Each search starts where the previous mark was found: after a mark at position 500, the next
    // one counts only from 500 on. A missing mark leaves the position as it was, so the remaining
    // marks are still checked.
    qsizetype desde = 0;
    for (const QString& marco : marcos) {
        const qsizetype achado = texto.indexOf(marco, desde, Qt::CaseInsensitive);
        EXPECT_GE(achado, 0) << "fora de ordem ou ausente: " << marco.toStdString();
        if (achado >= 0)
            desde = achado;
    }
}

TEST(Previa, BancoNaUltimaVersaoNaoTemComandoENadaMuda)
{
    BancoDeTeste banco;
    ASSERT_EQ(executarAtualizacao(banco.caminho()).fim, Atualizador::Fim::atualizado);
    const QStringList linhasAntes = descreverLinhas(banco);
    const Saida p = previa(banco);
    EXPECT_EQ(p.codigo, 0);
    // Splitting after the final line break gives an empty last piece, hence the test for empty
    // lines; every other line must be a comment.
    for (const QByteArray& linha : p.bytes.split('\n'))
        EXPECT_TRUE(linha.isEmpty() || linha.startsWith("/* ")) << linha.toStdString();
    EXPECT_EQ(diferencas(descreverLinhas(banco), linhasAntes), QString());
}

TEST(Previa, NaoMudaUmBancoQueAindaVaiSerAtualizado)
{
    BancoDeTeste banco;
    const QStringList esquemaAntes = descreverEsquema(banco);
    const QStringList linhasAntes = descreverLinhas(banco);
    // A failed preview would also leave the database unchanged, and the comparisons below would
    // then prove nothing.
    ASSERT_EQ(previa(banco).codigo, 0);
    // The previewed script records versions, but none may reach the database itself.
    EXPECT_EQ(banco.versao(), std::nullopt);
    EXPECT_EQ(diferencas(descreverEsquema(banco), esquemaAntes), QString());
    EXPECT_EQ(diferencas(descreverLinhas(banco), linhasAntes), QString());
}

// A database made in WIN1252, with € “ ” – Š in texts version 7 converts: the
// preview sends version 7's copies in the set of each column, as a run does,
// and isql running it keeps every character, as the tool's run does.
TEST(Previa, NumBancoEmWin1252PeloIsqlGuardaCadaCaractere)
{
    QTemporaryDir pasta;
    const QString modelo = pasta.filePath(QStringLiteral("win1252.fdb"));
    QProcess amostra;
    // setProcessEnvironment replaces the whole environment, so the system's variables are copied
    // first; bash and its commands need them, PATH above all.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("CONJUNTO_DO_BANCO"), QStringLiteral("WIN1252"));
    amostra.setProcessEnvironment(ambiente);
    amostra.start(QStringLiteral("bash"), {QStringLiteral(RAIZ_DO_PROJETO "/scripts/sample-db"), modelo});
    amostra.waitForFinished(600000);
    ASSERT_EQ(amostra.exitCode(), 0) << amostra.readAllStandardError().toStdString();
    const QString acentos = pasta.filePath(QStringLiteral("acentos.sql"));
    QFile f(acentos);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // In WIN1252 these signs, except ê, have codes between 0x80 and 0x9F, which ISO 8859-1 keeps
    // for control characters, so a copy through the wrong set would lose them. The added text is
    // 10 characters: 10 bytes in WIN1252, 20 in UTF-8.
    f.write("update EQUIPAMENTOS set DESCRICAO = DESCRICAO || ' \u20ac \u201c\u00ea\u201d \u2013 \u0160';\ncommit;\n");
    f.close();
    const QStringList isql{QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                           QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i")};
    // Runs on the model before the two databases are made from it, so both start with the same
    // texts.
    const SaidaDoIsql preparo = rodarIsql(QStringLiteral("isql-fb"), isql + QStringList{acentos, modelo});
    ASSERT_EQ(preparo.codigo, 0) << preparo.erro.toStdString();
    // The cast to UTF8 comes before the hash, so equal characters give equal hashes whatever set
    // the column has. The inner order fixes the sequence of the list.
    const QString textos = QStringLiteral("select list(hash(cast(DESCRICAO as varchar(64) character set utf8)), ',')"
                                          " from (select DESCRICAO from EQUIPAMENTOS order by EQUIP_ID)");
    const QString antes = consultarBanco(modelo, textos).join(u'\n');

    BancoDeTeste peloIsql(modelo);
    BancoDeTeste pelaFerramenta(modelo);
    const Saida p = previa(peloIsql);
    ASSERT_EQ(p.codigo, 0) << p.erro.toStdString();
    EXPECT_TRUE(p.bytes.contains("alter table equipamentos add descricao2 varchar(64) character set WIN1252;")) << p.bytes.toStdString();
    const QString arquivo = peloIsql.pasta() + QStringLiteral("/previa.sql");
    QFile script(arquivo);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(p.bytes);
    script.close();
    const SaidaDoIsql porIsql = rodarIsql(QStringLiteral("isql-fb"), isql + QStringList{arquivo, peloIsql.caminho()});
    ASSERT_EQ(porIsql.codigo, 0) << porIsql.erro.toStdString() << porIsql.out.toStdString();
    const ResultadoDaExecucao r = executarAtualizacao(pelaFerramenta.caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << r.erro.toStdString();
    EXPECT_EQ(peloIsql.versao(), QStringLiteral("28"));
    // Each database is compared with the texts from before the update, since comparing them only
    // with each other would miss a loss common to both.
    EXPECT_EQ(consultarBanco(peloIsql.caminho(), textos).join(u'\n'), antes);
    EXPECT_EQ(consultarBanco(pelaFerramenta.caminho(), textos).join(u'\n'), antes);
}

TEST(Previa, ArquivoAusenteEUmErroSemScriptPelaMetade)
{
    BancoDeTeste banco;
    // The preview needs this script file from the database's folder.
    QFile::remove(banco.pasta() + QStringLiteral("/update6_4.sql"));
    const Saida p = previa(banco);
    EXPECT_EQ(p.codigo, 2);
    EXPECT_TRUE(p.erro.contains(QStringLiteral("update6_4.sql"))) << p.erro.toStdString();
    // Not even the steps before the absent file may be printed, so a redirected output never holds
    // a partial script.
    EXPECT_TRUE(p.bytes.isEmpty());
}

}  // namespace
