// What a run makes sure of before its first step, on a live installation:
// nobody else uses the database, a backup that restores to the original, and
// the same for a database reached through the server on 127.0.0.1. The
// server is the one the test command starts (apoio/ServidorDeTeste.h).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include "apoio/Apoio.h"
#include "apoio/ServidorDeTeste.h"
#include "apoio/Versoes.h"
#include "db/DatabaseModule.h"
#include "db/SenhaBanco.h"
#include "db/firebird/Connection.h"
#include "db/firebird/Erro.h"
#include "db/firebird/Statement.h"
#include "db/firebird/Transaction.h"
#include "motor/Conexoes.h"

namespace {

// A session of an application of the installation, through the server.
struct Sessao {
    Connection db;
    std::unique_ptr<Transaction> t;
    Sessao(const QString& caminho, const QString& usuario)
    {
        db.databaseName = noServidor(caminho);
        db.params = {QStringLiteral("user_name=") + usuario, QStringLiteral("password=") + senhaDoBanco(),
                     QStringLiteral("lc_ctype=ISO8859_1")};
        db.open();
        t = std::make_unique<Transaction>(db, QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                                          QStringLiteral("nowait")},
                                          AcaoPadrao::rollback);
        t->start();
    }
    void executar(const QString& texto)
    {
        Statement s(db, t.get());
        s.sql() << texto;
        s.execQuery();
    }
};

struct Saida {
    int codigo;
    QStringList linhas;
    QString erro;
};

Saida rodarCli(const QStringList& argumentos, const QString& pasta = QString())
{
    QProcess p;
    if (!pasta.isEmpty())
        p.setWorkingDirectory(pasta);
    p.start(caminhoExe() + QStringLiteral("atualizador-cli"), argumentos);
    p.waitForFinished(600000);
    QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, linhas,
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

QStringList copias(const QString& pasta)
{
    return QDir(pasta).entryList({QStringLiteral("*.nbk"), QStringLiteral("*.parcial")}, QDir::Files);
}

bool ehRoot()
{
    return ::geteuid() == 0;
}

// The log of a run with a backup: the steps' own lines around one block.
void conferirBlocoDaCopia(const QStringList& linhas, const QString& copia)
{
    ASSERT_GE(linhas.size(), 10);
    EXPECT_EQ(linhas.mid(0, 6), abertura(0));
    EXPECT_EQ(linhas[6], QStringLiteral("Fazendo cópia de segurança do banco de dados..."));
    EXPECT_TRUE(linhas[7].startsWith(QStringLiteral("Cópia de segurança: ") + copia + QStringLiteral(" (")))
        << linhas[7].toStdString();
    EXPECT_EQ(linhas[8], QString());
    EXPECT_EQ(linhas.mid(9), linhasDosPassos(1, 28) + QStringList{QStringLiteral("--- Versão atualizada! ---")});
}

TEST(OutrasConexoes, InsercaoPendenteDeOutraConexaoRecusaENadaSePerdeDepois)
{
    BancoDeTeste banco;
    const QStringList esquemaAntes = descreverEsquema(banco);
    auto configurador = std::make_unique<Sessao>(banco.caminho(), QStringLiteral("CONFIGAPP"));
    configurador->executar(QStringLiteral("insert into CLIENTES (CLIENTE_ID, NOME) values (99, 'Padaria Pão de Açúcar nº 2')"));

    const ResultadoDaExecucao recusada = executarAtualizacao(banco.caminho());
    EXPECT_EQ(recusada.linhas, abertura(0));
    EXPECT_FALSE(recusada.fim.has_value());
    EXPECT_TRUE(recusada.erro.contains(QStringLiteral("em uso por outras conexões; nada foi alterado")))
        << recusada.erro.toStdString();
    EXPECT_TRUE(recusada.erro.contains(QRegularExpression(QStringLiteral("- CONFIGAPP, de 127\\.0\\.0\\.1/\\d+ \\(.*teste_"
                                                                         "antes_do_primeiro_passo, processo \\d+\\), desde "
                                                                         "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d"))))
        << recusada.erro.toStdString();
    EXPECT_EQ(diferencas(descreverEsquema(banco), esquemaAntes), QString());

    configurador->t->commit();
    configurador.reset();
    const ResultadoDaExecucao r = executarAtualizacao(banco.caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << r.erro.toStdString();
    EXPECT_EQ(banco.valor(QStringLiteral("select NOME from CLIENTES where CLIENTE_ID = 99")),
              QStringLiteral("Padaria Pão de Açúcar nº 2"));
}

// The attachments are looked at again before each step: one that arrives
// during a run stops it at the next step, with the steps before it applied.
TEST(OutrasConexoes, QuemChegaDuranteAExecucaoAParaNoProximoPasso)
{
    BancoDeTeste banco;
    class ChegaNaVersao3 : public Interlocutor {
    public:
        explicit ChegaNaVersao3(const QString& caminho) : caminho_(caminho) {}
        void linha(const QString& texto) override { linhas << texto; }
        bool continuar(const Fronteira& f) override
        {
            if (f.versao == 3 && f.carimbo)
                chegou = std::make_unique<Sessao>(caminho_, QStringLiteral("COMMSVC"));
            return true;
        }
        QStringList linhas;
        std::unique_ptr<Sessao> chegou;

    private:
        QString caminho_;
    } interlocutor(banco.caminho());
    // Through the server from the start, so that the others can attach.
    Atualizador atualizador(interlocutor, caminhoExe());
    QDir::setCurrent(banco.pasta());
    EXPECT_THROW(
        {
            try {
                atualizador.executar(noServidor(banco.caminho()), false);
            } catch (const OutrasConexoes& e) {
                EXPECT_TRUE(e.mensagem().contains(QStringLiteral("parou antes da versão 4"))) << e.what();
                EXPECT_TRUE(e.mensagem().contains(QStringLiteral("- COMMSVC"))) << e.what();
                throw;
            }
        },
        OutrasConexoes);
    interlocutor.chegou.reset();
    EXPECT_EQ(banco.versao(), QStringLiteral("3"));
    EXPECT_EQ(interlocutor.linhas.last(), linhasDosPassos(3, 3).last());
}

// Through the server both runs attach; the one that attached first goes on,
// the other finds it and stops. On a file of this machine the second cannot
// even attach. Either way exactly one applies steps, and nothing is lost.
TEST(OutrasConexoes, DuasExecucoesAoMesmoTempoSoUmaAplicaPassos)
{
    for (const bool peloServidor : {true, false}) {
        SCOPED_TRACE(peloServidor ? "pelo servidor" : "arquivo local");
        const auto banco = bancoNaVersao(0);
        const QString nome = peloServidor ? noServidor(banco->caminho()) : banco->caminho();
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            p->setWorkingDirectory(banco->pasta());
            p->start(caminhoExe() + QStringLiteral("atualizador-cli"), {QStringLiteral("--sem-copia"), nome});
        }
        ASSERT_TRUE(a.waitForFinished(600000) && b.waitForFinished(600000));
        const QString logA = QString::fromUtf8(a.readAllStandardOutput());
        const QString logB = QString::fromUtf8(b.readAllStandardOutput());
        const QString cabecalho1 = cabecalho(1);
        EXPECT_NE(logA.contains(cabecalho1), logB.contains(cabecalho1)) << logA.toStdString() << logB.toStdString();
        for (QProcess* p : {&a, &b}) {
            // The other one either refused (3) or came after the first had finished (0).
            EXPECT_TRUE(p->exitCode() == 0 || p->exitCode() == 3) << p->exitCode() << p->readAllStandardError().toStdString();
        }
        const ResultadoDaExecucao depois = executarAtualizacao(banco->caminho());
        ASSERT_EQ(depois.fim, Atualizador::Fim::atualizado) << depois.erro.toStdString();
        EXPECT_EQ(diferencas(descreverLinhas(*banco), referenciaDaVersaoFinal().linhas), QString());
    }
}

// A user who is not the administrator sees only its own attachment: the
// run cannot tell whether others use the database, and says so.
TEST(OutrasConexoes, UsuarioQueNaoVeOsOutrosERecusado)
{
    BancoDeTeste banco;
    DonoDoModulo dono;
    TmodDatabase modulo(dono, noServidor(banco.caminho()), QStringLiteral("CONFIGAPP"));
    try {
        conferirQueNinguemMaisUsaOBanco(modulo, QStringLiteral("nada foi alterado"));
        ADD_FAILURE() << "CONFIGAPP não vê as outras conexões";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("O usuário CONFIGAPP não pode ver as outras conexões")))
            << e.what();
    }
}

// The default run copies the database beside it; nbackup restores the copy
// into a database equal to the original.
TEST(CopiaDeSeguranca, RestauradaComNbackupEIgualAoOriginal)
{
    BancoDeTeste banco;
    BancoDeTeste original;
    const Saida s = rodarCli({banco.caminho()});
    ASSERT_EQ(s.codigo, 0) << s.erro.toStdString();
    const QStringList feitas = copias(banco.pasta());
    ASSERT_EQ(feitas.size(), 1) << feitas.join(u' ').toStdString();
    const QString copia = QDir(banco.pasta()).filePath(feitas.first());
    EXPECT_TRUE(feitas.first().startsWith(QStringLiteral("amostra-v0-"))) << feitas.first().toStdString();
    conferirBlocoDaCopia(s.linhas, copia);

    BancoDeTeste restaurado;
    QFile::remove(restaurado.caminho());
    QProcess nbackup;
    nbackup.start(QStringLiteral("nbackup"), {QStringLiteral("-R"), restaurado.caminho(), copia});
    ASSERT_TRUE(nbackup.waitForFinished(60000));
    ASSERT_EQ(nbackup.exitCode(), 0) << nbackup.readAllStandardError().toStdString();
    EXPECT_EQ(diferencas(descreverEsquema(restaurado), descreverEsquema(original)), QString());
    EXPECT_EQ(diferencas(descreverLinhas(restaurado), descreverLinhas(original)), QString());
}

// A database already at the last version needs neither the check nor a copy.
TEST(CopiaDeSeguranca, BancoNaUltimaVersaoNaoECopiado)
{
    const auto banco = bancoNaVersao(28);
    const Saida s = rodarCli({banco->caminho()});
    EXPECT_EQ(s.codigo, 0) << s.erro.toStdString();
    EXPECT_EQ(s.linhas, linhasSemPassos(28));
    EXPECT_TRUE(copias(banco->pasta()).isEmpty());
}

// No room for the copy, or no right to write beside the database: a clear
// error before any step, and nothing changed.
TEST(CopiaDeSeguranca, SemEspacoOuSemDireitoDeGravarNadaMuda)
{
    if (!ehRoot())
        GTEST_SKIP() << "montar um disco pequeno e travar uma pasta pedem root";
    struct Caso {
        const char* nome;
        const char* mensagem;
    };
    for (const Caso& caso : {Caso{"disco pequeno", "Não há espaço em"}, Caso{"pasta travada", "Não foi possível criar"}}) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir pasta;
        const QString disco = pasta.filePath(QStringLiteral("disco"));
        QDir().mkpath(disco);
        const bool pequeno = QLatin1StringView(caso.nome) == u"disco pequeno";
        if (pequeno) {
            ASSERT_EQ(::mount("tmpfs", disco.toUtf8().constData(), "tmpfs", 0, "size=4m"), 0);
        }
        const QString banco = disco + QStringLiteral("/amostra.fdb");
        ASSERT_TRUE(QFile::copy(QStringLiteral(AMOSTRA_FDB), banco));
        QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
        if (!pequeno) {
            ASSERT_EQ(std::system(QStringLiteral("chattr +i '%1'").arg(disco).toUtf8().constData()), 0);
        }

        const Saida s = rodarCli({banco});
        if (!pequeno)
            std::system(QStringLiteral("chattr -i '%1'").arg(disco).toUtf8().constData());
        EXPECT_EQ(s.codigo, 2);
        EXPECT_TRUE(s.erro.contains(QStringLiteral("Não foi possível fazer a cópia de segurança do banco de dados; nada foi "
                                                   "alterado")))
            << s.erro.toStdString();
        EXPECT_TRUE(s.erro.contains(QString::fromUtf8(caso.mensagem))) << s.erro.toStdString();
        EXPECT_EQ(s.linhas.last(), QStringLiteral("Fazendo cópia de segurança do banco de dados..."));
        EXPECT_TRUE(copias(disco).isEmpty());
        // What the database holds is the sample's, at version 0.
        EXPECT_EQ(diferencas(descreverEsquema(banco), descreverEsquema(QStringLiteral(AMOSTRA_FDB))), QString());
        EXPECT_EQ(diferencas(descreverLinhas(banco), descreverLinhas(QStringLiteral(AMOSTRA_FDB))), QString());
        if (pequeno)
            ::umount(disco.toUtf8().constData());
    }
}

// A file cut short: the pages the database counts as in use are not all in
// it. The run stops before any step, the file as it was.
TEST(CopiaDeSeguranca, ArquivoCortadoParaAntesDeQualquerPasso)
{
    BancoDeTeste banco;
    QFile f(banco.caminho());
    const qint64 tamanho = f.size() * 9 / 10 / 8192 * 8192;
    ASSERT_TRUE(f.resize(tamanho));
    f.close();
    for (const QStringList& argumentos : {QStringList{banco.caminho()}, QStringList{QStringLiteral("--sem-copia"), banco.caminho()}}) {
        const Saida s = rodarCli(argumentos);
        EXPECT_EQ(s.codigo, 2);
        EXPECT_TRUE(s.erro.contains(QStringLiteral("O arquivo do banco de dados está danificado"))) << s.erro.toStdString();
        EXPECT_TRUE(s.erro.contains(QStringLiteral("nada foi alterado"))) << s.erro.toStdString();
        EXPECT_EQ(s.linhas, abertura(0));
        EXPECT_FALSE(banco.versao().has_value());
        EXPECT_EQ(QFileInfo(banco.caminho()).size(), tamanho);
    }
}

// A database on the server, by path and by an alias of its own: updated
// through the server, and copied by the server beside it on its disk.
TEST(NoServidor, PorCaminhoEPorAliasChegaA28ComACopiaFeitaPeloServidor)
{
    const QString alias = QStringLiteral("ATUALIZADOR_TESTE_%1").arg(QCoreApplication::applicationPid());
    const QString conf = aliasesDoServidorDeTeste();
    for (const bool porAlias : {false, true}) {
        SCOPED_TRACE(porAlias ? "por alias" : "por caminho");
        BancoDeTeste banco;
        QFile arquivo(conf);
        QByteArray antes;
        if (porAlias) {
            ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite | QIODevice::Append));
            arquivo.write(QStringLiteral("\n%1 = %2\n").arg(alias, banco.caminho()).toUtf8());
            arquivo.close();
        }
        const QString nome = noServidor(porAlias ? alias : banco.caminho());
        QTemporaryDir outraPasta;  // the working directory stays: the update script files are read there
        for (const QString& n : QDir(banco.pasta()).entryList({QStringLiteral("update*.sql")}, QDir::Files))
            QFile::copy(QDir(banco.pasta()).filePath(n), outraPasta.filePath(n));
        const Saida s = rodarCli({nome}, outraPasta.path());
        if (porAlias) {
            ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
            QByteArray texto = arquivo.readAll();
            arquivo.close();
            texto.replace(QStringLiteral("\n%1 = %2\n").arg(alias, banco.caminho()).toUtf8(), QByteArray());
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            arquivo.write(texto);
            arquivo.close();
        }
        ASSERT_EQ(s.codigo, 0) << s.erro.toStdString() << s.linhas.join(u'\n').toStdString();
        EXPECT_EQ(banco.versao(), QStringLiteral("28"));
        const QStringList feitas = copias(banco.pasta());
        ASSERT_EQ(feitas.size(), 1) << feitas.join(u' ').toStdString();
        EXPECT_TRUE(s.linhas.value(7).startsWith(QStringLiteral("Cópia de segurança no servidor: ")
                                                 + QDir(banco.pasta()).filePath(feitas.first())))
            << s.linhas.value(7).toStdString();
        EXPECT_TRUE(QDir(banco.pasta()).entryList({QStringLiteral("*.conferencia.fdb")}).isEmpty());
    }
}

// Bad names and passwords: a clear error, nothing changed.
TEST(NoServidor, ServidorForaAliasDesconhecidoOuSenhaErradaNadaMuda)
{
    BancoDeTeste banco;
    const QByteArray antes = [&] {
        QFile f(banco.caminho());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    struct Caso {
        QString nome;
        const char* mensagem;
    };
    const Caso casos[] = {
        {QStringLiteral("127.0.0.1/1:") + banco.caminho(), "Unable to complete network request"},
        {noServidor(QStringLiteral("ALIAS_QUE_NAO_EXISTE")), "ALIAS_QUE_NAO_EXISTE"},
    };
    for (const Caso& caso : casos) {
        const Saida s = rodarCli({caso.nome});
        EXPECT_EQ(s.codigo, 2) << caso.nome.toStdString();
        EXPECT_TRUE(s.erro.contains(QString::fromUtf8(caso.mensagem))) << s.erro.toStdString();
        EXPECT_EQ(s.linhas.last(), QStringLiteral("Conectando ao banco de dados..."));
    }
    // The password of the settings beside the program, wrong for the server.
    QTemporaryDir pastaDoPrograma;
    const QString programa = pastaDoPrograma.filePath(QStringLiteral("atualizador-cli"));
    ASSERT_TRUE(QFile::copy(caminhoExe() + QStringLiteral("atualizador-cli"), programa));
    QFile ini(pastaDoPrograma.filePath(QStringLiteral("atualizador.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[BANCO]\nSENHA=nao-e-esta\n");
    ini.close();
    QProcess p;
    p.start(programa, {noServidor(banco.caminho())});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    const QString erro = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(erro.contains(QStringLiteral("Your user name and password are not defined"))) << erro.toStdString();
    EXPECT_FALSE(erro.contains(QStringLiteral("nao-e-esta")));
    QFile depois(banco.caminho());
    ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
    EXPECT_TRUE(depois.readAll() == antes);
}

}  // namespace
