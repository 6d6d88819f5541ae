// Databases shaped like real installations (tests/instalacoes/*.caso, made by
// scripts/installation-dbs), each through the real headless command: a run
// reaches 28 with everything of the installation kept, or it is refused before
// its first change with a message that says what to do. Any third outcome (a
// step's error, a refusal after a change) fails the case, which names itself.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "apoio/Apoio.h"
#include "apoio/LinhaDeComando.h"
#include "apoio/ServidorDeTeste.h"

namespace {

const QString pastaDosCasos = QStringLiteral(RAIZ_DO_PROJETO "/tests/instalacoes");

std::vector<std::string> nomesDosCasos()
{
    std::vector<std::string> nomes;
    const QStringList arquivos = QDir(pastaDosCasos).entryList({QStringLiteral("*.caso")}, QDir::Files, QDir::Name);
    for (const QString& arquivo : arquivos)
        nomes.push_back(QFileInfo(arquivo).completeBaseName().toStdString());
    return nomes;
}

// What a case expects, as scripts/installation-dbs writes it beside the database.
struct Caso {
    QString banco;
    QString resultado;
    QString mensagem;
    int codigo = 2;
    QStringList ini;  // lines added to section BANCO of the tool's atualizador.ini
    bool servidor = false;
    QStringList mantido;
    QString programa;  // the folder of the tool's copy that reads them, or empty: the build's

    // The name the tool is given: the file, or the file through the tests' server.
    QString nome() const { return servidor ? noServidor(banco) : banco; }
};

// Makes the case's database in `pasta` with the script, and reads its fields.
Caso prepararCaso(const QString& nome, const QString& pasta)
{
    QProcess script;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("INTERROMPER"), caminhoExe() + QStringLiteral("interromper"));
    script.setProcessEnvironment(ambiente);
    script.start(QStringLiteral("bash"),
                 {QStringLiteral(RAIZ_DO_PROJETO "/scripts/installation-dbs"), pasta, nome});
    script.waitForFinished(600000);
    if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        throw std::runtime_error("scripts/installation-dbs falhou:\n"
                                 + QString::fromUtf8(script.readAllStandardError()).toStdString());
    QFile arquivo(QDir(pasta).filePath(nome + QStringLiteral(".campos")));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error("sem " + arquivo.fileName().toStdString());
    Caso caso;
    caso.banco = QDir(pasta).filePath(nome + QStringLiteral(".fdb"));
    for (const QString& linha : QString::fromUtf8(arquivo.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QString chave = linha.section(u'=', 0, 0);
        const QString valor = linha.section(u'=', 1);
        if (chave == u"RESULTADO")
            caso.resultado = valor;
        else if (chave == u"MENSAGEM")
            caso.mensagem = valor;
        else if (chave == u"CODIGO")
            caso.codigo = valor.toInt();
        else if (chave == u"INI")
            caso.ini << linha.section(u'=', 1);
        else if (chave == u"SERVIDOR")
            caso.servidor = valor == u"1";
        else if (chave == u"MANTIDO")
            caso.mantido << valor;
    }
    return caso;
}

// The tool's copy in `pasta`, with the files it reads beside itself and its
// settings file given the case's lines.
void copiarFerramenta(Caso& caso, const QString& pasta)
{
    const QDir build(caminhoExe());
    QStringList arquivos = build.entryList({QStringLiteral("update*.sql")}, QDir::Files);
    arquivos << QStringLiteral("atualizador-cli");
    for (const QString& arquivo : arquivos)
        if (!QFile::copy(build.filePath(arquivo), QDir(pasta).filePath(arquivo)))
            throw std::runtime_error("não copiou " + arquivo.toStdString());
    QFile::setPermissions(QDir(pasta).filePath(QStringLiteral("atualizador-cli")),
                          QFile::permissions(build.filePath(QStringLiteral("atualizador-cli"))));
    QFile original(build.filePath(QStringLiteral("atualizador.ini")));
    QFile ini(QDir(pasta).filePath(QStringLiteral("atualizador.ini")));
    if (!original.open(QIODevice::ReadOnly) || !ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("não gravou atualizador.ini");
    ini.write(original.readAll() + "\n[BANCO]\n" + caso.ini.join(u'\n').toUtf8() + '\n');
    caso.programa = pasta;
}

QString textoDe(const Saida& s)
{
    return s.linhas.join(u'\n') + u'\n' + s.erro;
}

// The installation's own objects, as --verificar lists them apart.
QStringList objetosDaInstalacao(const Saida& verificacao)
{
    const qsizetype inicio = verificacao.linhas.indexOf(
        QStringLiteral("Objetos da própria instalação, que nenhum passo usa (informativo):"));
    return inicio < 0 ? QStringList() : verificacao.linhas.mid(inicio + 1);
}

// The schema and every row. A database no one may attach (shut down) is read
// on a copy brought back online, so that what the run left is compared too.
QStringList estado(const QString& banco)
{
    try {
        return descreverEsquema(banco) + descreverLinhas(banco);
    } catch (const std::exception&) {
        QTemporaryDir pasta;
        const QString copia = pasta.filePath(QStringLiteral("copia.fdb"));
        QFile::copy(banco, copia);
        if (QFile::exists(banco + QStringLiteral(".delta")))
            QFile::copy(banco + QStringLiteral(".delta"), copia + QStringLiteral(".delta"));
        QProcess gfix;
        gfix.start(QStringLiteral("gfix"), {QStringLiteral("-online"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), copia});
        gfix.waitForFinished(60000);
        return descreverEsquema(copia) + descreverLinhas(copia);
    }
}

Saida rodar(const Caso& caso, const QStringList& argumentos)
{
    return rodarCli(argumentos, {.pastaDoPrograma = caso.programa});
}

QStringList consultas(const Caso& caso)
{
    QStringList linhas;
    for (const QString& consulta : caso.mantido)
        linhas << consulta << consultarBanco(caso.banco, consulta);
    return linhas;
}

void chegaA28(const Caso& caso)
{
    const QStringList mantidoAntes = consultas(caso);
    const QStringList daInstalacaoAntes = objetosDaInstalacao(rodar(caso, {QStringLiteral("--verificar"), caso.nome()}));

    // The rehearsal and the status, before the run, end as it ends and tell what it tells of the database.
    const Saida ensaio = rodar(caso, {QStringLiteral("--ensaio"), caso.nome()});
    const Saida status = rodar(caso, {QStringLiteral("--status"), caso.nome()});

    const Saida run = rodar(caso, {QStringLiteral("--sem-copia"), caso.nome()});
    ASSERT_EQ(run.codigo, 0) << "a execução não chegou à versão 28:\n" << resumo(run);
    // --status ends with 5 while there are steps to apply (the run applied some), as it always does.
    const bool aplicouPassos = !run.linhas.filter(QRegularExpression(QStringLiteral("^Aplicando atualizações para a versão "))).isEmpty();
    for (const auto& [opcao, s, codigo] : {std::tuple{"--ensaio", &ensaio, run.codigo},
                                           std::tuple{"--status", &status, aplicouPassos ? 5 : run.codigo}}) {
        EXPECT_EQ(s->codigo, codigo) << opcao << ":\n" << resumo(*s);
        for (const QString& aviso : run.linhas.filter(QRegularExpression(QStringLiteral("^Aviso: "))))
            EXPECT_TRUE(s->linhas.contains(aviso)) << opcao << " não diz \"" << aviso.toStdString() << "\":\n"
                                                   << resumo(*s);
    }
    ASSERT_FALSE(run.linhas.isEmpty());
    EXPECT_EQ(run.linhas.last(), QStringLiteral("--- Versão atualizada! ---"));

    const Saida verificacao = rodar(caso, {QStringLiteral("--verificar"), caso.nome()});
    EXPECT_EQ(verificacao.codigo, 0) << resumo(verificacao);
    EXPECT_EQ(diferencas(daInstalacaoAntes, objetosDaInstalacao(verificacao)), QString())
        << "os objetos da própria instalação mudaram";
    EXPECT_EQ(diferencas(mantidoAntes, consultas(caso)), QString()) << "linhas que a instalação deveria manter mudaram";
}

void recusado(const Caso& caso)
{
    static const QRegularExpression nomeDoCatalogo(QStringLiteral(R"(RDB\$|INTEG_\d|CHECK_\d)"));
    const QStringList antes = estado(caso.banco);

    const Saida run = rodar(caso, {QStringLiteral("--sem-copia"), caso.nome()});
    EXPECT_EQ(run.codigo, caso.codigo) << resumo(run);
    EXPECT_TRUE(run.erro.contains(caso.mensagem)) << "a recusa não diz \"" << caso.mensagem.toStdString()
                                                  << "\":\n" << resumo(run);
    EXPECT_FALSE(run.erro.contains(nomeDoCatalogo)) << "a recusa cita um nome interno do catálogo:\n"
                                                    << run.erro.toStdString();
    EXPECT_EQ(diferencas(antes, estado(caso.banco)), QString()) << "a execução recusada alterou o banco";

    for (const QString& opcao : {QStringLiteral("--ensaio"), QStringLiteral("--status")}) {
        const Saida s = rodar(caso, {opcao, caso.nome()});
        EXPECT_EQ(s.codigo, run.codigo) << opcao.toStdString() << ":\n" << resumo(s);
        EXPECT_TRUE(textoDe(s).contains(caso.mensagem)) << opcao.toStdString() << " não diz \""
                                                        << caso.mensagem.toStdString() << "\":\n"
                                                        << resumo(s);
    }
    EXPECT_EQ(diferencas(antes, estado(caso.banco)), QString()) << "--ensaio ou --status alterou o banco";
}

class Instalacoes : public testing::TestWithParam<std::string> {};

TEST_P(Instalacoes, ChegaA28OuERecusadaAntesDaPrimeiraMudanca)
{
    const QString nome = QString::fromStdString(GetParam());
    SCOPED_TRACE("caso " + GetParam() + " (tests/instalacoes/" + GetParam() + ".caso)");
    QTemporaryDir pasta, ferramenta;
    Caso caso = prepararCaso(nome, pasta.path());
    if (!caso.ini.isEmpty())
        copiarFerramenta(caso, ferramenta.path());
    if (caso.resultado == u"28")
        chegaA28(caso);
    else if (caso.resultado == u"recusado")
        recusado(caso);
    else
        FAIL() << "RESULTADO desconhecido: " << caso.resultado.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, Instalacoes, testing::ValuesIn(nomesDosCasos()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string nome = info.param;
                             std::replace(nome.begin(), nome.end(), '-', '_');
                             return nome;
                         });

}  // namespace
