// The main window and the connection-failure dialog, as real widgets.

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "apoio/Apoio.h"
#include "app/JanelaMainForm.h"
#include "app/JanelaFalhaConexaoForm.h"

namespace {

// Runs `acao` on the next modal widget of type W once it is shown.
template <class W>
void quandoAparecer(std::function<void(W*)> acao)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, acao] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            acao(w);
        }
    });
    timer->start();
}

// Types `nome` into the dialog's file name field and presses Enter, as an
// operator would.
void digitarArquivo(QFileDialog* d, const QString& nome)
{
    auto* campo = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(campo, nullptr);
    campo->setText(nome);
    QTest::keyClick(campo, Qt::Key_Return);
}

QStringList itens(const QListWidget* lista)
{
    QStringList r;
    for (int i = 0; i < lista->count(); ++i)
        r << lista->item(i)->text();
    return r;
}

TEST(Janela, EstadoInicialLayoutEAncoras)
{
    TJanelaMain janela;
    janela.show();
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Atualizador do banco de dados v28"));
    EXPECT_FALSE(janela.btAtualizar->isEnabled());
    EXPECT_TRUE(janela.lbCaminho->text().isEmpty());
    EXPECT_EQ(janela.lbLog->count(), 0);
    EXPECT_EQ(janela.lbCaminhoLabel->text(), QStringLiteral("Caminho do banco:"));
    EXPECT_EQ(janela.lbLog->geometry(), QRect(8, 8, 608, 402));
    EXPECT_EQ(janela.btProcurar->geometry(), QRect(415, 414, 75, 25));
    EXPECT_EQ(janela.btAtualizar->geometry(), QRect(520, 414, 96, 25));
    EXPECT_EQ(janela.odBD->defaultSuffix(), QStringLiteral("fdb"));
    EXPECT_EQ(janela.odBD->nameFilters(), QStringList{QStringLiteral("Firebird DB (*.fdb)")});
    EXPECT_EQ(janela.caminhoExe(), caminhoExe());

    janela.resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(janela.lbLog->geometry(), QRect(8, 8, 784, 560));
    EXPECT_EQ(janela.lbCaminho->geometry(), QRect(112, 578, 473, 13));
    EXPECT_EQ(janela.btAtualizar->geometry(), QRect(696, 572, 96, 25));

    janela.resize(300, 200);
    QApplication::processEvents();
    EXPECT_GE(janela.width(), 624);
    EXPECT_GE(janela.height(), 442);
}

TEST(Janela, OrdemDeTabulacao)
{
    TJanelaMain janela;
    janela.btAtualizar->setEnabled(true);
    EXPECT_EQ(janela.btProcurar->nextInFocusChain(), janela.btAtualizar);
    EXPECT_EQ(janela.btAtualizar->nextInFocusChain(), janela.lbLog);
}

TEST(Janela, EscolherArquivoMudaCaminhoBotaoEPastaDeTrabalho)
{
    BancoDeTeste banco;
    QTemporaryDir outra;
    QDir::setCurrent(outra.path());
    TJanelaMain janela;
    quandoAparecer<QFileDialog>([&](QFileDialog* d) {
        digitarArquivo(d, banco.caminho());
    });
    janela.btProcurarClick();
    EXPECT_EQ(janela.lbCaminho->text(), banco.caminho());
    EXPECT_TRUE(janela.btAtualizar->isEnabled());
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(banco.pasta()).canonicalPath());

    // Cancelling afterwards changes nothing.
    quandoAparecer<QFileDialog>([](QFileDialog* d) { d->reject(); });
    janela.btProcurarClick();
    EXPECT_EQ(janela.lbCaminho->text(), banco.caminho());
    EXPECT_TRUE(janela.btAtualizar->isEnabled());
}

TEST(Janela, CancelarNoInicioDeixaTudoComoEstava)
{
    TJanelaMain janela;
    quandoAparecer<QFileDialog>([](QFileDialog* d) { d->reject(); });
    janela.btProcurarClick();
    EXPECT_TRUE(janela.lbCaminho->text().isEmpty());
    EXPECT_FALSE(janela.btAtualizar->isEnabled());
}

TEST(Janela, NomeSemExtensaoGanhaFdbEArquivoNaoPrecisaExistir)
{
    QTemporaryDir pasta;
    TJanelaMain janela;
    quandoAparecer<QFileDialog>([&](QFileDialog* d) {
        digitarArquivo(d, pasta.filePath(QStringLiteral("novo")));
    });
    janela.btProcurarClick();
    EXPECT_EQ(janela.lbCaminho->text(), pasta.filePath(QStringLiteral("novo.fdb")));
}

TEST(Janela, ErroDaConexaoNaCaixaComPontoFinalEJanelaSegue)
{
    QTemporaryDir pasta;
    TJanelaMain janela;
    quandoAparecer<QFileDialog>([&](QFileDialog* d) {
        digitarArquivo(d, pasta.filePath(QStringLiteral("nao-existe.fdb")));
    });
    janela.btProcurarClick();
    QString titulo, texto;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    quandoAparecer<QMessageBox>([&](QMessageBox* caixa) {
        titulo = caixa->windowTitle();
        texto = caixa->text();
        icone = caixa->icon();
        caixa->accept();
    });
    QTest::mouseClick(janela.btAtualizar, Qt::LeftButton);
    EXPECT_EQ(titulo, QStringLiteral("teste_janela"));
    EXPECT_EQ(icone, QMessageBox::Critical);
    EXPECT_TRUE(texto.contains(QStringLiteral("nao-existe.fdb"))) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(u'.'));
    EXPECT_EQ(itens(janela.lbLog), QStringList({QStringLiteral("Atualização do banco de dados iniciada."), QString(),
                                                QStringLiteral("Conectando ao banco de dados...")}));
    EXPECT_TRUE(janela.btAtualizar->isEnabled());
    EXPECT_TRUE(janela.btProcurar->isEnabled());
}

TEST(Janela, AtualizarPeloBotaoEscreveOLogEmOrdem)
{
    BancoDeTeste banco;
    banco.executar(QStringLiteral("CREATE TABLE INFO (PARAM VARCHAR(32) NOT NULL PRIMARY KEY, VALOR VARCHAR(64) NOT NULL)"));
    banco.executar(QStringLiteral("insert into INFO values ('VERSAO', '28')"));
    TJanelaMain janela;
    quandoAparecer<QFileDialog>([&](QFileDialog* d) {
        digitarArquivo(d, banco.caminho());
    });
    janela.btProcurarClick();
    QTest::mouseClick(janela.btAtualizar, Qt::LeftButton);
    QTest::mouseClick(janela.btAtualizar, Qt::LeftButton);
    EXPECT_EQ(itens(janela.lbLog), linhasSemPassos(28) + linhasSemPassos(28));
}

// The engine asks for another server address; the window answers with the
// connection-failure dialog.
TEST(Janela, OutroEnderecoVemDoDialogoDeFalhaDeConexao)
{
    TJanelaMain janela;
    quandoAparecer<TJanelaFalhaConexao>([](TJanelaFalhaConexao* d) {
        for (int i = 0; i < 4; ++i)
            QTest::keyClicks(d->edIP->campo(i), i == 0 ? QStringLiteral("127") : i == 3 ? QStringLiteral("1") : QStringLiteral("0"));
        d->btOk->click();
    });
    EXPECT_EQ(janela.outroEndereco(), QStringLiteral("127.0.0.1"));
    quandoAparecer<TJanelaFalhaConexao>([](TJanelaFalhaConexao* d) { d->btCancelar->click(); });
    EXPECT_EQ(janela.outroEndereco(), std::nullopt);
}

TEST(DialogoFalhaConexao, LayoutEEnderecoIncompletoNaoFecha)
{
    TJanelaFalhaConexao dialogo;
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Falha na conexão"));
    EXPECT_EQ(dialogo.size(), QSize(244, 150));
    EXPECT_EQ(dialogo.lbFalha->text(), QStringLiteral("Falha na conexão com o banco de dados!"));
    EXPECT_EQ(dialogo.lbIP->text(), QStringLiteral("Digite o IP do servidor:"));
    EXPECT_EQ(dialogo.edIP->geometry(), QRect(47, 80, 150, 21));
    EXPECT_EQ(dialogo.btOk->text(), QStringLiteral("Conectar"));
    EXPECT_EQ(dialogo.btCancelar->text(), QStringLiteral("Cancelar"));
    EXPECT_TRUE(dialogo.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialogo.edIP->text(), QStringLiteral("..."));

    dialogo.show();
    QTest::keyClicks(dialogo.edIP->campo(0), QStringLiteral("10"));
    QTest::keyClicks(dialogo.edIP->campo(1), QStringLiteral("0"));
    dialogo.btOk->click();
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_TRUE(dialogo.lbEnderecoInvalido->isVisible());

    QTest::keyClicks(dialogo.edIP->campo(2), QStringLiteral("300"));  // nothing beyond 255
    EXPECT_EQ(dialogo.edIP->campo(2)->text(), QStringLiteral("30"));
    dialogo.edIP->campo(2)->clear();
    QTest::keyClicks(dialogo.edIP->campo(2), QStringLiteral("1"));
    QTest::keyClicks(dialogo.edIP->campo(3), QStringLiteral("20"));
    EXPECT_EQ(dialogo.edIP->text(), QStringLiteral("10.0.1.20")) << dialogo.edIP->text().toStdString();
    dialogo.btOk->click();
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
}

TEST(DialogoFalhaConexao, CancelarEFecharContamComoCancelar)
{
    TJanelaFalhaConexao dialogo;
    quandoAparecer<TJanelaFalhaConexao>([](TJanelaFalhaConexao* d) { d->btCancelar->click(); });
    EXPECT_EQ(dialogo.exec(), QDialog::Rejected);
    quandoAparecer<TJanelaFalhaConexao>([](TJanelaFalhaConexao* d) { d->close(); });
    EXPECT_NE(dialogo.exec(), QDialog::Accepted);
}

}  // namespace
