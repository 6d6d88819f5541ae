// retratos-da-janela PASTA_DOS_RETRATOS PASTA_DE_TRABALHO: pictures of the
// window at its design size after each way a run ends, for docs/janela/.
// PASTA_DE_TRABALHO holds one folder per picture, each with a database
// "rateio.fdb" and the update script files it needs (scripts/screenshots
// makes them):
//   sucesso/  a run from version 0 to 28;
//   falha/    a run whose step 2 the server refuses;
//   ensaio/   a rehearsal of the run;
//   recusa/   a run on a database that another attachment uses.
// Each picture is the window as `grab()` draws it, saved as
// PASTA_DOS_RETRATOS/<name>.png. Run by scripts/screenshots under Xvfb.

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

#include "app/AcaoDeEnsaio.h"
#include "app/JanelaMainForm.h"
#include "app/Traducoes.h"
#include "db/firebird/Connection.h"

namespace {

// Accepts every modal box while the object lives: the error box comes
// before the window shows the end of a run that an error ended.
class AceitarCaixas {
public:
    AceitarCaixas()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                caixa->accept();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

bool retratar(const QString& nome, const QString& pasta, const QString& retratos)
{
    const QString banco = QDir(pasta).filePath(nome + QStringLiteral("/rateio.fdb"));
    Connection outra;
    if (nome == QStringLiteral("recusa")) {
        outra.databaseName = banco;
        outra.params = {QStringLiteral("user_name=COMMSVC"), QStringLiteral("lc_ctype=ISO8859_1")};
        outra.open();
    }
    TJanelaMain janela;
    JanelaMain = &janela;
    janela.usarBanco(banco);
    janela.show();
    AceitarCaixas caixas;
    QEventLoop laco;
    QObject::connect(&janela, &TJanelaMain::atualizacaoTerminada, &laco, &QEventLoop::quit);
    QTimer::singleShot(0, &janela, [&] {
        if (nome == QStringLiteral("ensaio"))
            janela.acEnsaiar->trigger();
        else
            janela.btAtualizar->click();
    });
    laco.exec();
    QApplication::processEvents();
    const QString arquivo = QDir(retratos).filePath(nome + QStringLiteral(".png"));
    const bool salvo = janela.grab().save(arquivo);
    std::printf("%s: %s\n", qPrintable(arquivo),
                qPrintable(janela.lbLog->count() ? janela.lbLog->linha(janela.lbLog->count() - 1) : QString()));
    JanelaMain = nullptr;
    return salvo;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: retratos-da-janela PASTA_DOS_RETRATOS PASTA_DE_TRABALHO\n");
        return 2;
    }
    QApplication aplicacao(argc, argv);
    carregarTraducoesDoQt();
    const QString retratos = QString::fromLocal8Bit(argv[1]);
    const QString pasta = QString::fromLocal8Bit(argv[2]);
    int falhas = 0;
    for (const char* nome : {"sucesso", "falha", "ensaio", "recusa"})
        if (!retratar(QString::fromLatin1(nome), pasta, retratos))
            ++falhas;
    return falhas == 0 ? 0 : 1;
}
