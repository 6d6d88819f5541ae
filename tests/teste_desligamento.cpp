// While a run changes the database nobody else attaches: the engine refuses
// them until the run ends, however it ends. A run killed meanwhile leaves the
// database shut down; the status says so and the next run brings it back. A
// run killed while it copied the database leaves the database locked for
// backup and an unfinished copy: the next run clears both, whatever its
// options.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "apoio/Apoio.h"
#include "apoio/LinhaDeComando.h"
#include "apoio/Versoes.h"
#include "db/DatabaseModule.h"
#include "db/SQLData.h"
#include "db/SenhaBanco.h"
#include "db/firebird/Connection.h"
#include "db/firebird/Erro.h"
#include "motor/instalacao/CopiaDeSeguranca.h"

namespace {

// The error text of an attach to `nome` as `usuario`, empty when it was
// accepted (and then closed).
QString recusaAoConectar(const QString& nome, const QString& usuario)
{
    Connection c;
    c.databaseName = nome;
    c.params = {QStringLiteral("user_name=") + usuario, QStringLiteral("password=") + senhaDoBanco(),
                QStringLiteral("lc_ctype=ISO8859_1")};
    try {
        c.open();
        c.close();
        return QString();
    } catch (const Erro& e) {
        return e.textoCompleto();
    }
}

QString modoDeDesligamento(const BancoDeTeste& banco)
{
    return banco.valor(QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE"));
}

// Tries to attach at a commit boundary of a run, as a service of the
// installation would, and can end the run there in one of its ways.
class Visitante : public Interlocutor {
public:
    enum class Fim { nenhum, interromper, lancarErro };
    Visitante(QString nome, int versao, Fim fim) : nome_(std::move(nome)), versao_(versao), fim_(fim) {}
    void linha(const QString& texto) override { linhas << texto; }
    bool continuar(const Fronteira& f) override
    {
        if (f.versao != versao_ || !f.carimbo)
            return true;
        for (const QString& usuario : {QStringLiteral("COMMSVC"), QStringLiteral("SYSDBA")})
            recusas << recusaAoConectar(nome_, usuario);
        if (fim_ == Fim::lancarErro)
            throw Erro(QStringLiteral("erro do teste"));
        return fim_ != Fim::interromper;
    }
    QStringList linhas;
    QStringList recusas;

private:
    QString nome_;
    int versao_;
    Fim fim_;
};

}  // namespace

// However the run ends, whoever tried to attach during it was refused by the
// engine (here in this process, as the embedded engine is; through a server,
// see teste_antes_do_primeiro_passo), and afterwards the database takes
// everyone again.
TEST(Desligamento, OsOutrosSaoRecusadosDuranteAExecucaoEAceitosDepoisDeQualquerFim)
{
    struct Caso {
        const char* nome;
        Visitante::Fim fim;
        bool passoFalha;
        std::optional<Atualizador::Fim> esperado;
    };
    const Caso casos[] = {
        {"até a versão 28", Visitante::Fim::nenhum, false, Atualizador::Fim::atualizado},
        {"um passo falha", Visitante::Fim::nenhum, true, Atualizador::Fim::passoFalhou},
        {"interrompida a pedido", Visitante::Fim::interromper, false, Atualizador::Fim::interrompido},
        {"um erro termina a execução", Visitante::Fim::lancarErro, false, std::nullopt},
    };
    for (const Caso& caso : casos) {
        {
            SCOPED_TRACE(caso.nome);
            BancoDeTeste banco;
            if (caso.passoFalha) {
                // A statement the server refuses: nothing a check before the run can see.
                QFile recusado(banco.pasta() + QStringLiteral("/update9_0.sql"));
                ASSERT_TRUE(recusado.open(QIODevice::WriteOnly | QIODevice::Truncate));
                recusado.write("isto nao e um comando\r\n");
            }
            const QString nome = banco.caminho();
            Visitante visitante(nome, 3, caso.fim);
            Atualizador atualizador(visitante, caminhoExe());
            QDir::setCurrent(banco.pasta());
            std::optional<Atualizador::Fim> fim;
            try {
                fim = atualizador.executar(nome, false);
            } catch (const Erro& e) {
                EXPECT_EQ(e.mensagem(), QStringLiteral("erro do teste"));
            }
            EXPECT_EQ(fim, caso.esperado);
            ASSERT_EQ(visitante.recusas.size(), 2);
            for (const QString& recusa : visitante.recusas)
                EXPECT_TRUE(recusa.contains(QStringLiteral("shutdown"))) << recusa.toStdString();
            EXPECT_EQ(modoDeDesligamento(banco), QStringLiteral("0"));
            EXPECT_EQ(recusaAoConectar(nome, QStringLiteral("COMMSVC")), QString());
        }
    }
}

// A run killed in the middle leaves the database shut down: the others stay
// out, the status says so and how to bring it back, and the next run notes it
// in its record and brings it back when it ends.
TEST(Desligamento, ExecucaoMortaDeixaDesligadoEAProximaReliga)
{
    BancoDeTeste banco;
    ASSERT_TRUE(interromperNaFronteira(banco, QStringLiteral("7:2")));
    EXPECT_NE(modoDeDesligamento(banco), QStringLiteral("0"));
    EXPECT_TRUE(recusaAoConectar(banco.caminho(), QStringLiteral("COMMSVC")).contains(QStringLiteral("shutdown")));

    const Saida status = rodarCli({QStringLiteral("--status"), banco.caminho()}, banco.pasta());
    EXPECT_EQ(status.codigo, 5) << status.erro.toStdString();
    EXPECT_TRUE(status.linhas.join(u'\n').contains(QStringLiteral("O banco de dados está desligado para uma atualização")))
        << status.linhas.join(u'\n').toStdString();
    EXPECT_TRUE(status.linhas.join(u'\n').contains(QStringLiteral("gfix -online -user SYSDBA -password SENHA ")
                                                   + banco.caminho()));

    const Saida r = rodarCli({QStringLiteral("--sem-copia"), banco.caminho()}, banco.pasta());
    EXPECT_EQ(r.codigo, 0) << r.erro.toStdString();
    // The log is the resumed run's own; its record notes the shutdown it found.
    EXPECT_EQ(r.linhas.mid(0, 6), abertura(6));
    const QString prefixo = QStringLiteral("Registro desta execução: ");
    ASSERT_TRUE(r.erro.startsWith(prefixo)) << r.erro.toStdString();
    QFile registro(r.erro.mid(prefixo.size()).trimmed());
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly)) << registro.fileName().toStdString();
    EXPECT_TRUE(QString::fromUtf8(registro.readAll())
                    .contains(QStringLiteral("O banco de dados estava desligado por uma atualização que não terminou; "
                                             "ele volta a ser aceito por todos ao fim desta execução.")));
    EXPECT_EQ(banco.versao(), QStringLiteral("28"));
    EXPECT_EQ(modoDeDesligamento(banco), QStringLiteral("0"));
    EXPECT_EQ(recusaAoConectar(banco.caminho(), QStringLiteral("COMMSVC")), QString());
    EXPECT_EQ(diferencas(descreverLinhas(banco), referenciaDaVersaoFinal().linhas), QString());
}

// A run killed while it copied the database: the database is locked for
// backup (its changes go to the file of differences) and the unfinished copy
// is beside it. The next run, even without a copy of its own, ends the lock,
// merges the differences into the database file and removes the copy. A
// rehearsal killed while it copied leaves its mark of the same kind.
class RestosDeCopia : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Marcas, RestosDeCopia,
                         testing::Values("amostra-v0-20261214-093335.nbk.parcial", "amostra-ensaio-4711.nbk.parcial"));

TEST_P(RestosDeCopia, TravaDeCopiaEncerradaEParcialRemovidaAntesDeTudo)
{
    BancoDeTeste banco;
    banco.executar(QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
    banco.executar(QStringLiteral("insert into CLIENTES (CLIENTE_ID, NOME) values (99, 'Gravado durante a cópia')"));
    const QString parcial = banco.pasta() + u'/' + QString::fromUtf8(GetParam());
    const QString outro = banco.pasta() + QStringLiteral("/outro-v0-20261214-093335.nbk.parcial");
    for (const QString& arquivo : {parcial, outro}) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("metade de uma cópia");
    }
    const QString delta = banco.caminho() + QStringLiteral(".delta");
    ASSERT_TRUE(QFileInfo::exists(delta));
    ASSERT_EQ(banco.valor(QStringLiteral("select MON$BACKUP_STATE from MON$DATABASE")), QStringLiteral("1"));

    const Saida r = rodarCli({QStringLiteral("--sem-copia"), banco.caminho()}, banco.pasta());
    EXPECT_EQ(r.codigo, 0) << r.erro.toStdString();
    EXPECT_EQ(r.linhas.mid(0, 6), abertura(0));
    EXPECT_EQ(r.linhas.mid(6, 2),
              (QStringList{QStringLiteral("Encerrando a trava de cópia de segurança deixada por uma execução interrompida..."),
                           QStringLiteral("Removendo a cópia de segurança incompleta %1.").arg(parcial)}));
    EXPECT_FALSE(QFileInfo::exists(parcial));
    EXPECT_TRUE(QFileInfo::exists(outro)) << "a cópia de outro banco não é desta execução";
    EXPECT_FALSE(QFileInfo::exists(delta));
    EXPECT_EQ(banco.valor(QStringLiteral("select MON$BACKUP_STATE from MON$DATABASE")), QStringLiteral("0"));

    // The database file alone, copied without anything beside it, holds everything.
    const BancoDeTeste sozinho(banco.caminho());
    EXPECT_EQ(sozinho.versao(), QStringLiteral("28"));
    EXPECT_EQ(sozinho.valor(QStringLiteral("select NOME from CLIENTES where CLIENTE_ID = 99")),
              QStringLiteral("Gravado durante a cópia"));
}

// Two copies of one version in the same second get two names.
TEST(CopiaDeSeguranca, CopiasDoMesmoSegundoNaoColidem)
{
    BancoDeTeste banco;
    DonoDoModulo dono;
    TmodDatabase modulo(dono, banco.caminho(), QStringLiteral("sysdba"));
    const QDateTime quando(QDate(2026, 12, 14), QTime(9, 33, 35));
    const CopiaFeita primeira = fazerCopiaDeSeguranca(modulo, 0, quando);
    const CopiaFeita segunda = fazerCopiaDeSeguranca(modulo, 0, quando);
    EXPECT_EQ(QFileInfo(primeira.caminho).fileName(), QStringLiteral("amostra-v0-20261214-093335.nbk"));
    EXPECT_EQ(QFileInfo(segunda.caminho).fileName(), QStringLiteral("amostra-v0-20261214-093335-2.nbk"));
    EXPECT_TRUE(QFileInfo::exists(primeira.caminho));
    EXPECT_TRUE(QFileInfo::exists(segunda.caminho));
}
