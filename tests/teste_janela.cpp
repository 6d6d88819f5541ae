// The main window and the connection-failure dialog, as real widgets.

#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "apoio/Apoio.h"
#include "db/firebird/Connection.h"
#include "app/AcaoDeEnsaio.h"
#include "app/BarraDeAndamento.h"
#include "app/JanelaMainForm.h"
#include "app/JanelaFalhaConexaoForm.h"
#include "app/Traducoes.h"
#include "motor/ensaio/Ensaio.h"

namespace {

// The window's tests run with Qt's own Portuguese texts, as the program does.
class ComTraducoes : public testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(carregarTraducoesDoQt()) << "sem qtbase_pt_BR.qm (pacote qt6-translations-l10n)"; }
};
const testing::Environment* const comTraducoes = testing::AddGlobalTestEnvironment(new ComTraducoes);

// Types `nome` into the dialog's file name field and presses Enter, as an
// operator would.
void digitarArquivo(QFileDialog* d, const QString& nome)
{
    auto* campo = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(campo, nullptr);
    campo->setText(nome);
    QTest::keyClick(campo, Qt::Key_Return);
}

// The run's log lines as written, without the window's own lines.
QStringList itens(const ListaDoLog* lista)
{
    QStringList linhas;
    for (int i = 0; i < lista->count(); ++i)
        if (!lista->daJanela(i))
            linhas << lista->linha(i);
    return linhas;
}

// The window's own lines.
QStringList linhasDaJanela(const ListaDoLog* lista)
{
    QStringList linhas;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->daJanela(i))
            linhas << lista->linha(i);
    return linhas;
}

// Answers, once, the next modal widget of type W with `acao`; with the
// object goes its timer, whether or not such a widget came.
// With `esperar` false it starts looking only when `iniciar` is called.
template <class W>
class Resposta {
public:
    explicit Resposta(std::function<void(W*)> acao, bool esperar = true)
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this, acao] {
            if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
                timer_.stop();
                veio_ = true;
                acao(w);
            }
        });
        if (esperar)
            iniciar();
    }
    void iniciar() { timer_.start(); }
    bool veio() const { return veio_; }

private:
    QTimer timer_;
    bool veio_ = false;
};

// A Resposta the test counts on: should no such widget have come by the
// time it goes, the test fails saying so (a later test never meets it).
template <class W>
class Pedido : public Resposta<W> {
public:
    using Resposta<W>::Resposta;
    ~Pedido()
    {
        if (!this->veio())
            ADD_FAILURE() << "nenhum " << W::staticMetaObject.className() << " apareceu";
    }
};

// Does `acao`, which starts a run, and returns when the window says the
// run ended (at once when no run started).
void esperarOFim(TJanelaMain& janela, const std::function<void()>& acao)
{
    QEventLoop laco;
    bool terminou = false;
    const auto conexao = QObject::connect(&janela, &TJanelaMain::atualizacaoTerminada, &laco, [&] {
        terminou = true;
        laco.quit();
    });
    acao();
    if (!terminou && janela.emExecucao())
        laco.exec();
    QObject::disconnect(conexao);
}

// Returns once `condicao` holds, handling the window's events meanwhile.
void esperarAte(const std::function<bool()>& condicao)
{
    while (!condicao())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The operator chooses `caminho` in the file dialog.
void escolher(TJanelaMain& janela, const QString& caminho)
{
    Pedido<QFileDialog> escolha([&](QFileDialog* d) { digitarArquivo(d, caminho); });
    janela.btProcurarClick();
}

// A log with the backup's path left out, keeping its size: two runs on
// copies of one database name their backups after their own files and
// times.
QString semOCaminhoDaCopia(QString log)
{
    static const QRegularExpression caminho(QStringLiteral("(?m)^(Cópia de segurança: ).*(\\.nbk \\()"));
    return log.replace(caminho, QStringLiteral("\\1...\\2"));
}
QStringList semOCaminhoDaCopia(const QStringList& linhas)
{
    QStringList saida;
    for (const QString& linha : linhas)
        saida << semOCaminhoDaCopia(linha);
    return saida;
}

// What the headless command writes on standard output for a run on
// `caminho`: each log line followed by a line feed.
QByteArray saidaDoCli(const QString& caminho)
{
    QProcess cli;
    cli.start(caminhoExe() + QStringLiteral("atualizador-cli"), {caminho});
    cli.waitForFinished(-1);
    return cli.readAllStandardOutput();
}

// The headless command's log of a run without an error line, line by line.
QStringList logDoCli(const QString& caminho)
{
    QStringList linhas = QString::fromUtf8(saidaDoCli(caminho)).split(u'\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

// A run on this database takes a few seconds.
const QString escalaDoBancoGrande = QStringLiteral("0.2");

// Holds a run inside one of its steps: the update script file `caminho`
// becomes a named pipe that gives the same text once the test lets it go.
// The run that opens it waits there, in the middle of the step's
// transaction, for as long as the test needs.
class ArquivoQueSegura {
public:
    explicit ArquivoQueSegura(QString caminho) : caminho_(std::move(caminho))
    {
        QFile arquivo(caminho_);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw std::runtime_error("sem " + caminho_.toStdString());
        texto_ = arquivo.readAll();
        arquivo.close();
        arquivo.remove();
        if (::mkfifo(QFile::encodeName(caminho_).constData(), 0600) != 0)
            throw std::runtime_error("mkfifo falhou");
    }
    ArquivoQueSegura(const ArquivoQueSegura&) = delete;
    ArquivoQueSegura& operator=(const ArquivoQueSegura&) = delete;
    ~ArquivoQueSegura()
    {
        if (!solto_ && segurando())
            soltar();
        // The plain file again, for whatever reads it later.
        QFile::remove(caminho_);
        QFile arquivo(caminho_);
        if (arquivo.open(QIODevice::WriteOnly))
            arquivo.write(texto_);
    }

    // True once a run has opened the file and waits for its text.
    bool segurando()
    {
        if (descritor_ < 0)
            descritor_ = ::open(QFile::encodeName(caminho_).constData(), O_WRONLY | O_NONBLOCK);
        return descritor_ >= 0;
    }
    // Keeps the event loop going until a run has opened the file.
    void esperarQueUmaExecucaoSegure()
    {
        QEventLoop laco;
        QTimer relogio;
        relogio.setInterval(10);
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            if (segurando())
                laco.quit();
        });
        relogio.start();
        laco.exec();
    }
    // The run reads the text and goes on.
    void soltar()
    {
        ::fcntl(descritor_, F_SETFL, 0);
        for (qsizetype feito = 0; feito < texto_.size();) {
            const ssize_t n = ::write(descritor_, texto_.constData() + feito, static_cast<size_t>(texto_.size() - feito));
            if (n <= 0)
                break;
            feito += n;
        }
        ::close(descritor_);
        descritor_ = -1;
        solto_ = true;
    }

private:
    QString caminho_;
    QByteArray texto_;
    int descritor_ = -1;
    bool solto_ = false;
};

// Version 9's first update script file is read inside its first
// transaction, halfway through a run from version 0.
QString arquivoDaVersao9(const BancoDeTeste& banco)
{
    return banco.pasta() + QStringLiteral("/update9_0.sql");
}
const QString cabecalhoDaVersao9 = QStringLiteral("Aplicando atualizações para a versão 9...");

// The version of the last step heading in `linhas`, 0 when none.
int ultimoCabecalho(const QStringList& linhas)
{
    static const QRegularExpression cabecalho(QStringLiteral("^Aplicando atualizações para a versão (\\d+)\\.\\.\\.$"));
    int versao = 0;
    for (const QString& linha : linhas)
        if (const auto m = cabecalho.match(linha); m.hasMatch())
            versao = m.captured(1).toInt();
    return versao;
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
    // Under the buttons, the row that tells where a run is: empty until one.
    EXPECT_EQ(janela.barraDeAndamento->geometry(), QRect(8, 446, 608, 16));
    EXPECT_TRUE(janela.barraDeAndamento->lbSituacao->text().isEmpty());
    EXPECT_EQ(janela.barraDeAndamento->pbProgresso->value(), 0);

    janela.resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(janela.lbLog->geometry(), QRect(8, 8, 784, 534));
    EXPECT_EQ(janela.lbCaminho->geometry(), QRect(112, 552, 473, 13));
    EXPECT_EQ(janela.btAtualizar->geometry(), QRect(696, 546, 96, 25));
    EXPECT_EQ(janela.barraDeAndamento->geometry(), QRect(8, 578, 784, 16));

    janela.resize(300, 200);
    QApplication::processEvents();
    EXPECT_GE(janela.width(), 624);
    EXPECT_GE(janela.height(), 468);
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
    Pedido<QFileDialog> escolha([&](QFileDialog* d) {
        digitarArquivo(d, banco.caminho());
    });
    janela.btProcurarClick();
    EXPECT_EQ(janela.lbCaminho->text(), banco.caminho());
    EXPECT_TRUE(janela.btAtualizar->isEnabled());
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(banco.pasta()).canonicalPath());

    // Cancelling afterwards changes nothing. The dialog opened in the
    // chosen database's folder.
    QString pastaDoDialogo;
    Pedido<QFileDialog> cancelamento([&](QFileDialog* d) {
        pastaDoDialogo = d->directory().absolutePath();
        d->reject();
    });
    janela.btProcurarClick();
    EXPECT_EQ(QDir(pastaDoDialogo).canonicalPath(), QDir(banco.pasta()).canonicalPath());
    EXPECT_EQ(janela.lbCaminho->text(), banco.caminho());
    EXPECT_TRUE(janela.btAtualizar->isEnabled());
}

TEST(Janela, CancelarNoInicioDeixaTudoComoEstava)
{
    TJanelaMain janela;
    Pedido<QFileDialog> cancelamento([](QFileDialog* d) { d->reject(); });
    janela.btProcurarClick();
    EXPECT_TRUE(janela.lbCaminho->text().isEmpty());
    EXPECT_FALSE(janela.btAtualizar->isEnabled());
}

TEST(Janela, NomeSemExtensaoGanhaFdbEArquivoNaoPrecisaExistir)
{
    QTemporaryDir pasta;
    TJanelaMain janela;
    Pedido<QFileDialog> escolha([&](QFileDialog* d) {
        digitarArquivo(d, pasta.filePath(QStringLiteral("novo")));
    });
    janela.btProcurarClick();
    EXPECT_EQ(janela.lbCaminho->text(), pasta.filePath(QStringLiteral("novo.fdb")));
}

TEST(Janela, DialogoDeArquivoEmPortugues)
{
    QTemporaryDir pasta;
    {
        QFile arquivo(pasta.filePath(QStringLiteral("banco.fdb")));
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("sub")));
    QDir::setCurrent(pasta.filePath(QStringLiteral("sub")));  // the dialog opens in the parent
    TJanelaMain janela;
    QStringList textos;
    QStringList tipos;
    Pedido<QFileDialog> leitura([&](QFileDialog* d) {
        // The "Tipo" column, once the folder is read (the filter shows
        // folders and databases).
        auto* modelo = d->findChild<QFileSystemModel*>();
        ASSERT_NE(modelo, nullptr);
        esperarAte([&] { return modelo->rowCount(modelo->index(pasta.path())) >= 2; });
        for (const char* nome : {"sub", "banco.fdb"})
            tipos << modelo->index(pasta.filePath(QString::fromLatin1(nome)), 2).data().toString();
        for (const char* nome : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            if (auto* rotulo = d->findChild<QLabel*>(QString::fromLatin1(nome)))
                textos << rotulo->text();
        if (auto* botoes = d->findChild<QDialogButtonBox*>())
            for (QAbstractButton* botao : botoes->buttons())
                textos << botao->text();
        d->reject();
    });
    janela.btProcurarClick();
    EXPECT_EQ(textos, QStringList({QStringLiteral("Procurar em:"), QStringLiteral("&Nome do arquivo:"),
                                   QStringLiteral("Arquivos do tipo:"), QStringLiteral("&Abrir"),
                                   QStringLiteral("Cancelar")}));
    EXPECT_EQ(tipos, QStringList({QStringLiteral("Pasta"), QStringLiteral("Banco de dados Firebird")}));
}

// A file in a folder that does not exist is refused with a message, once,
// and the dialog stays open for another choice.
TEST(Janela, ArquivoEmPastaQueNaoExisteERecusado)
{
    QTemporaryDir pasta;
    const QString inexistente = pasta.filePath(QStringLiteral("nao-existe/banco"));
    const QString bom = pasta.filePath(QStringLiteral("banco"));
    TJanelaMain janela;
    QString aviso;
    bool abertoDepoisDoAviso = false;
    Resposta<QMessageBox> resposta([&](QMessageBox* caixa) {
        aviso = caixa->text();
        caixa->accept();
    });
    Pedido<QFileDialog> escolha([&](QFileDialog* d) {
        digitarArquivo(d, inexistente);
        abertoDepoisDoAviso = d->isVisible();
        digitarArquivo(d, bom);
    });
    janela.btProcurarClick();
    EXPECT_TRUE(resposta.veio());
    EXPECT_EQ(aviso, QStringLiteral("A pasta \"%1\" não existe.\n\nEscolha um arquivo em uma pasta que exista.")
                         .arg(pasta.filePath(QStringLiteral("nao-existe"))));
    EXPECT_TRUE(abertoDepoisDoAviso);
    EXPECT_EQ(janela.lbCaminho->text(), bom + QStringLiteral(".fdb"));
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(QStringLiteral("nao-existe"))));
}

// A name typed with the completion list open and confirmed by Enter is
// chosen, and no list stays on the screen.
TEST(Janela, ListaDeNomesFechaComODialogo)
{
    QTemporaryDir pasta;
    for (const char* nome : {"amostra.fdb", "amostra2.fdb", "outro.fdb"}) {
        QFile arquivo(pasta.filePath(QString::fromLatin1(nome)));
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    }
    // The dialog opens in the parent of the working directory.
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("sub")));
    QDir::setCurrent(pasta.filePath(QStringLiteral("sub")));
    TJanelaMain janela;
    janela.show();
    bool listaAbertaAntesDoEnter = false;
    Pedido<QFileDialog> escolha([&](QFileDialog* d) {
        auto* modelo = d->findChild<QFileSystemModel*>();
        ASSERT_NE(modelo, nullptr);
        esperarAte([&] { return modelo->rowCount(modelo->index(pasta.path())) >= 4; });
        // Typed into the field that has the focus, as an operator types: the
        // dialog puts the name of a file it selects into the field while the
        // field has no focus.
        auto* campo = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        d->activateWindow();
        campo->setFocus();
        esperarAte([&] { return campo->hasFocus(); });
        QTest::keyClicks(campo, pasta.filePath(QStringLiteral("amostra")));
        listaAbertaAntesDoEnter = campo->completer()->popup()->isVisible();
        QTest::keyClick(campo, Qt::Key_Return);
    });
    janela.btProcurarClick();
    EXPECT_TRUE(listaAbertaAntesDoEnter);
    EXPECT_EQ(janela.lbCaminho->text(), pasta.filePath(QStringLiteral("amostra.fdb")));
    QStringList abertas;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != &janela)
            abertas << QString::fromLatin1(w->metaObject()->className());
    EXPECT_TRUE(abertas.isEmpty()) << abertas.join(u' ').toStdString();
}

// An error before the first step (here no file to attach) is shown in a
// box, once the window is itself again, and stays in the log as an error
// line, selected, with the box's text; the status names no version. A
// rehearsal in the same case says that no copy was made.
TEST(Janela, ErroAntesDoPrimeiroPassoNaCaixaENoLog)
{
    struct Caso {
        const char* nome;
        bool ensaio;
        const char* situacao;
        QStringList linhasDoMotor;
    };
    const Caso casos[] = {
        {"atualização", false,
         "A atualização terminou com um erro antes do primeiro passo; o banco de dados não foi alterado.",
         {QStringLiteral("Atualização do banco de dados iniciada."), QString(),
          QStringLiteral("Conectando ao banco de dados...")}},
        {"ensaio", true, "Ensaio: terminou com um erro antes do primeiro passo; o banco de dados não foi alterado.",
         {Ensaio::linhaDeInicio, Ensaio::linhaSemCopia}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir pasta;
        TJanelaMain janela;
        janela.show();
        escolher(janela, pasta.filePath(QStringLiteral("nao-existe.fdb")));
        QString titulo, texto;
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        bool botoesDuranteACaixa = true;
        Pedido<QMessageBox> caixaDeErro([&](QMessageBox* caixa) {
            titulo = caixa->windowTitle();
            texto = caixa->text();
            icone = caixa->icon();
            botoesDuranteACaixa = janela.btAtualizar->isEnabled() && janela.btProcurar->isEnabled();
            caixa->accept();
        });
        esperarOFim(janela, [&] {
            if (caso.ensaio)
                janela.acEnsaiar->trigger();
            else
                QTest::mouseClick(janela.btAtualizar, Qt::LeftButton);
        });
        EXPECT_EQ(titulo, janela.windowTitle());
        EXPECT_EQ(janela.barraDeAndamento->desfecho(), BarraDeAndamento::Desfecho::falha);
        EXPECT_TRUE(janela.barraDeAndamento->lbSituacao->text().startsWith(QString::fromUtf8(caso.situacao)))
            << janela.barraDeAndamento->lbSituacao->text().toStdString();
        EXPECT_EQ(icone, QMessageBox::Critical);
        EXPECT_TRUE(texto.contains(QStringLiteral("nao-existe.fdb"))) << texto.toStdString();
        EXPECT_TRUE(texto.endsWith(u'.'));
        // The box comes once the window is itself again.
        EXPECT_TRUE(botoesDuranteACaixa);
        EXPECT_EQ(itens(janela.lbLog), caso.linhasDoMotor);
        // The reason, as the box gives it, is the log's last line, selected.
        const int ultima = janela.lbLog->count() - 1;
        EXPECT_EQ(janela.lbLog->linha(ultima), QStringLiteral("  Erro: ") + texto);
        EXPECT_TRUE(janela.lbLog->item(ultima)->isSelected());
        EXPECT_EQ(janela.lbLog->currentRow(), ultima);
        EXPECT_FALSE(janela.lbLog->linhas().join(u'\n').contains(QStringLiteral("cópia temporária foi removida")));
        EXPECT_EQ(janela.codigoDeSaida(), 2);
        EXPECT_TRUE(janela.btAtualizar->isEnabled());
        EXPECT_TRUE(janela.btProcurar->isEnabled());
    }
}

TEST(Janela, AtualizarPeloBotaoEscreveOLogEmOrdem)
{
    BancoDeTeste banco;
    banco.executar(QStringLiteral("CREATE TABLE INFO (PARAM VARCHAR(32) NOT NULL PRIMARY KEY, VALOR VARCHAR(64) NOT NULL)"));
    banco.executar(QStringLiteral("insert into INFO values ('VERSAO', '28')"));
    TJanelaMain janela;
    escolher(janela, banco.caminho());
    esperarOFim(janela, [&] { QTest::mouseClick(janela.btAtualizar, Qt::LeftButton); });
    esperarOFim(janela, [&] { QTest::mouseClick(janela.btAtualizar, Qt::LeftButton); });
    EXPECT_EQ(itens(janela.lbLog), linhasSemPassos(28) + linhasSemPassos(28));
}

// The state of the row under the log at one moment.
struct Andamento {
    QString texto;
    int minimo = 0, maximo = 0, valor = 0;
    bool atividade = false;  // the activity bar shown, with no end
    qint64 decorridoNs = 0;
};
Andamento andamentoDe(const TJanelaMain& janela)
{
    const BarraDeAndamento* barra = janela.barraDeAndamento;
    return {barra->lbSituacao->text(),
            barra->pbProgresso->minimum(),
            barra->pbProgresso->maximum(),
            barra->pbProgresso->value(),
            barra->pbAtividade->isVisible() && barra->pbAtividade->maximum() == 0,
            barra->andamento().decorridoNs()};
}

// Whether the whole status text is on the screen: the label as tall as its
// wrapped text, inside the window, clear of the log and the buttons.
bool situacaoInteira(const TJanelaMain& janela)
{
    const QLabel* situacao = janela.barraDeAndamento->lbSituacao;
    const QRect onde(situacao->mapTo(&janela, QPoint(0, 0)), situacao->size());
    return situacao->height() >= situacao->heightForWidth(situacao->width()) && janela.rect().contains(onde)
        && !onde.intersects(janela.lbLog->geometry()) && !onde.intersects(janela.btAtualizar->geometry())
        && !onde.intersects(janela.btProcurar->geometry());
}

// What the row under the buttons shows as each step begins and ends.
class PassosVistos {
public:
    explicit PassosVistos(const TJanelaMain& janela)
    {
        QObject::connect(janela.barraDeAndamento->pbProgresso, &QProgressBar::valueChanged, &contexto_,
                         [this, &janela](int valor) {
                             textos << janela.barraDeAndamento->lbSituacao->text();
                             valores << valor;
                             maximos << janela.barraDeAndamento->pbProgresso->maximum();
                         });
    }
    QStringList textos;
    QList<int> valores, maximos;

    // Each text names step N of M while the bar shows N - 1 done and the
    // N-th begun (2N - 1 of 2M) or N done (2N of 2M).
    QString desacordos() const
    {
        static const QRegularExpression passo(QStringLiteral("passo (\\d+) de (\\d+)"));
        QStringList desacordos;
        for (qsizetype i = 0; i < textos.size(); ++i) {
            const auto m = passo.match(textos.at(i));
            if (!m.hasMatch())
                continue;
            const int n = m.captured(1).toInt(), total = m.captured(2).toInt();
            if (maximos.at(i) != 2 * total || (valores.at(i) != 2 * n - 1 && valores.at(i) != 2 * n))
                desacordos << QStringLiteral("%1 com %2 de %3").arg(textos.at(i)).arg(valores.at(i)).arg(maximos.at(i));
        }
        return desacordos.join(u'\n');
    }

private:
    QObject contexto_;
};

// When a run ends, its outcome is seen without scrolling and whole, at the
// design size and wider: the text under the buttons says it, in a colour
// that tells a failure from a success, and the row grows when the text
// needs more than one line; the last line is in view and, when it is a
// step's error, selected. During the run the bar of steps and the text
// agree, and with nothing measured yet no time left is shown, up to the
// last step. The window's exit code follows the last run.
TEST(Janela, ODesfechoAVistaInteiroESemRolar)
{
    BancoDeTeste banco;
    // Version 4 seeds the demand variable 201; one already there stops that step.
    banco.executar(QStringLiteral("insert into VARIAVEIS values (201, 'Demanda', 'D', 'kW')"));
    TJanelaMain janela;
    janela.show();
    escolher(janela, banco.caminho());
    struct Visto {
        QString texto;
        QColor cor;
        BarraDeAndamento::Desfecho desfecho;
        bool ultimaVisivel, ultimaSelecionada;
        int rolagem;
        bool inteira, inteiraMaisLarga;
        int alturaDaSituacao;
        int codigo;
    };
    const auto ver = [&] {
        QCoreApplication::processEvents();
        const QLabel* situacao = janela.barraDeAndamento->lbSituacao;
        QListWidgetItem* ultima = janela.lbLog->item(janela.lbLog->count() - 1);
        Visto visto{situacao->text(),
                    situacao->palette().color(QPalette::WindowText),
                    janela.barraDeAndamento->desfecho(),
                    // its whole height within the list's visible area
                    janela.lbLog->visualItemRect(ultima).top() >= 0
                        && janela.lbLog->visualItemRect(ultima).bottom() <= janela.lbLog->viewport()->rect().bottom(),
                    ultima->isSelected() && janela.lbLog->currentItem() == ultima,
                    janela.lbLog->verticalScrollBar()->value(),
                    situacaoInteira(janela),
                    false,
                    situacao->height(),
                    janela.codigoDeSaida()};
        janela.resize(900, 468);
        QCoreApplication::processEvents();
        visto.inteiraMaisLarga = situacaoInteira(janela);
        janela.resize(624, 468);
        QCoreApplication::processEvents();
        return visto;
    };
    PassosVistos passos(janela);
    esperarOFim(janela, [&] { QTest::mouseClick(janela.btAtualizar, Qt::LeftButton); });
    const Visto falha = ver();
    ASSERT_TRUE(janela.lbLog->linha(janela.lbLog->count() - 1).startsWith(QStringLiteral("  Erro: ")));
    banco.executar(QStringLiteral("delete from VARIAVEIS where VAR_ID = 201"));
    esperarOFim(janela, [&] { QTest::mouseClick(janela.btAtualizar, Qt::LeftButton); });
    const Visto sucesso = ver();

    EXPECT_TRUE(falha.texto.startsWith(
        QStringLiteral("A atualização parou na versão 4 com um erro; o banco de dados ficou na versão 3. Duração: ")))
        << falha.texto.toStdString();
    EXPECT_EQ(falha.desfecho, BarraDeAndamento::Desfecho::falha);
    EXPECT_GT(falha.rolagem, 0);  // the error was below the fold
    EXPECT_TRUE(falha.ultimaVisivel);
    EXPECT_TRUE(falha.ultimaSelecionada);
    // Two lines at the design size, each of them on the screen.
    EXPECT_GT(falha.alturaDaSituacao, BarraDeAndamento::alturaDeUmaLinha);
    EXPECT_TRUE(falha.inteira);
    EXPECT_TRUE(falha.inteiraMaisLarga);
    EXPECT_EQ(falha.codigo, 1);

    EXPECT_TRUE(sucesso.texto.startsWith(QStringLiteral("Banco de dados atualizado para a versão 28. Duração: ")))
        << sucesso.texto.toStdString();
    EXPECT_EQ(sucesso.desfecho, BarraDeAndamento::Desfecho::sucesso);
    EXPECT_TRUE(sucesso.ultimaVisivel);
    EXPECT_FALSE(sucesso.ultimaSelecionada);
    EXPECT_TRUE(sucesso.inteira);
    EXPECT_TRUE(sucesso.inteiraMaisLarga);
    EXPECT_EQ(sucesso.codigo, 0);

    const QColor texto = janela.palette().color(QPalette::WindowText);
    EXPECT_NE(falha.cor, sucesso.cor);
    EXPECT_NE(falha.cor, texto);
    EXPECT_NE(sucesso.cor, texto);

    // Steps 1 to 4, then 4 to 28: every step seen begun and done.
    EXPECT_EQ(passos.textos.filter(QRegularExpression(QStringLiteral("^Versão (4 — passo 4 de 28|28 — passo 25 de 25) · "))).size(), 3)
        << passos.textos.join(u'\n').toStdString();
    EXPECT_EQ(passos.desacordos(), QString());
    // Versions 4 to 28 were never measured on this database.
    for (const QString& t : passos.textos)
        EXPECT_FALSE(t.startsWith(QStringLiteral("Versão 28")) && t.contains(QStringLiteral("restantes"))) << t.toStdString();
}

// The window program as `atualizador` runs it (the same start-up and signal
// handling), with a database chosen and, unless told not to, the button
// pressed: its log lines come on standard output.
class ProgramaDaJanela {
public:
    // With `tela` (":N"), on that X display instead of offscreen; its
    // standard error is then read with `lerErroAte`.
    ProgramaDaJanela(const QString& banco, bool executar, const QString& tela = QString())
    {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), tela.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
        if (!tela.isEmpty())
            ambiente.insert(QStringLiteral("DISPLAY"), tela);
        processo_.setProcessEnvironment(ambiente);
        if (tela.isEmpty())
            processo_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList argumentos{banco};
        if (!executar)
            argumentos << QStringLiteral("--sem-executar");
        processo_.start(caminhoExe() + QStringLiteral("janela-executando"), argumentos);
    }
    ~ProgramaDaJanela()
    {
        if (processo_.state() != QProcess::NotRunning) {
            processo_.kill();
            processo_.waitForFinished(-1);
        }
    }
    // The lines up to `linha`, which is the last; all of them if it never comes.
    QStringList lerAte(const QString& linha)
    {
        QStringList lidas;
        while (lidas.isEmpty() || lidas.last() != linha) {
            while (!processo_.canReadLine())
                if (!processo_.waitForReadyRead(-1))
                    return lidas + QString::fromUtf8(processo_.readAll()).split(u'\n', Qt::SkipEmptyParts);
            lidas << QString::fromUtf8(processo_.readLine()).chopped(1);
        }
        return lidas;
    }
    // Standard error up to the line `linha`, which is the last; all of it if
    // it never comes.
    QString lerErroAte(const QString& linha)
    {
        QString lido;
        processo_.setReadChannel(QProcess::StandardError);
        for (;;) {
            lido += QString::fromUtf8(processo_.readAll());
            if (lido.contains(linha + u'\n') || !processo_.waitForReadyRead(-1))
                break;
        }
        lido += QString::fromUtf8(processo_.readAll());
        processo_.setReadChannel(QProcess::StandardOutput);
        return lido;
    }
    void sinal(int numero) { ::kill(static_cast<pid_t>(processo_.processId()), numero); }
    // The program's exit code once it ended by itself; -1 when it crashed.
    int codigo()
    {
        processo_.waitForFinished(-1);
        return processo_.exitStatus() == QProcess::NormalExit ? processo_.exitCode() : -1;
    }

private:
    QProcess processo_;
};

// SIGTERM or SIGINT to a window with no run in progress ends the program,
// also once a run has attached a database through the Firebird client
// (which answers those signals itself unless told not to).
TEST(Janela, SinalSemExecucaoTerminaOPrograma)
{
    struct Caso {
        const char* nome;
        int sinal;
        bool executarAntes;
    };
    const Caso casos[] = {
        {"SIGTERM", SIGTERM, false},
        {"SIGINT", SIGINT, false},
        {"SIGTERM depois de uma execução", SIGTERM, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        BancoDeTeste banco;
        ProgramaDaJanela programa(banco.caminho(), caso.executarAntes);
        const QStringList lidas = programa.lerAte(caso.executarAntes ? QStringLiteral("#fim") : QStringLiteral("#janela"));
        if (caso.executarAntes) {
            EXPECT_TRUE(lidas.contains(QStringLiteral("--- Versão atualizada! ---"))) << lidas.join(u'\n').toStdString();
        }
        programa.sinal(caso.sinal);
        EXPECT_EQ(programa.codigo(), 0);  // the last run's: none, or one that updated
    }
}

// SIGTERM during a run: the run goes on to the end of the step under way,
// records its version, and the program ends with the headless command's
// code for an interrupted run.
TEST(Janela, SinalDuranteAExecucaoTerminaAoFimDoPasso)
{
    BancoDeTeste banco;
    ArquivoQueSegura arquivo(arquivoDaVersao9(banco));
    ProgramaDaJanela programa(banco.caminho(), true);
    programa.lerAte(QStringLiteral("Inserindo o procedimento RATEIO_DEMANDA..."));
    // The run opens the file right after that line.
    arquivo.esperarQueUmaExecucaoSegure();
    programa.sinal(SIGTERM);
    programa.lerAte(QStringLiteral("#encerrando"));
    arquivo.soltar();
    const QStringList lidas = programa.lerAte(QStringLiteral("#fim"));
    EXPECT_EQ(programa.codigo(), 4);  // interrupted, as the headless command says
    ASSERT_GE(lidas.size(), 2);
    EXPECT_EQ(lidas.at(lidas.size() - 2),
              QStringLiteral("Atualização interrompida a pedido, com o banco de dados na versão 9."))
        << lidas.join(u'\n').toStdString();
    EXPECT_EQ(banco.versao(), QStringLiteral("9"));
}

// While a run is held inside version 9's first transaction, the window's
// thread goes on: its timer fires, the lines so far are in the list, it
// resizes and repaints, and it takes no command; afterwards it has the
// headless command's log and takes commands again. The row under the
// buttons follows the run: the step under way out of 28 on the bar and in
// the text (version 9, then version 25, where a second file holds it); while
// a statement holds the run, the activity bar moves and the window's timer
// keeps the time going.
TEST(Janela, RespondeDuranteAExecucaoENaoAceitaComandos)
{
    BancoDeTeste banco(bancoGrande(escalaDoBancoGrande));
    BancoDeTeste referencia(bancoGrande(escalaDoBancoGrande));
    const QStringList esperado = logDoCli(referencia.caminho());
    ASSERT_EQ(esperado.last(), QStringLiteral("--- Versão atualizada! ---")) << esperado.join(u'\n').toStdString();
    // The run writes this line, then opens the file that holds it.
    const QString linhaAntesDoArquivo = QStringLiteral("Inserindo o procedimento RATEIO_DEMANDA...");
    ASSERT_TRUE(esperado.contains(linhaAntesDoArquivo));

    TJanelaMain janela;
    janela.show();
    escolher(janela, banco.caminho());
    ArquivoQueSegura arquivo(arquivoDaVersao9(banco));
    ArquivoQueSegura arquivoDaVersao25(banco.pasta() + QStringLiteral("/update25_0.sql"));
    const QString linhaAntesDoArquivo25 = QStringLiteral("Criando procedure READ_PARAMETER...");

    // Any file dialog from here on comes from a click that acted.
    Resposta<QFileDialog> dialogoInesperado([](QFileDialog* d) { d->reject(); });
    int pinturas = 0;
    struct ContaPinturas : QObject {
        int& n;
        explicit ContaPinturas(int& n) : n(n) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            n += e->type() == QEvent::Paint;
            return false;
        }
    } contaPinturas(pinturas);
    janela.lbLog->viewport()->installEventFilter(&contaPinturas);

    struct {
        bool emExecucao = false, atualizarHabilitado = true, procurarHabilitado = true;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        QStringList linhas;
        QRect logRedimensionado;
        bool repintou = false;
        Andamento naVersao9, naVersao25;
        bool relogioDaJanelaAtivo = false;
    } durante;
    int fase = 0;
    QTimer relogio;
    relogio.setInterval(10);
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        // The run waits for the file; the line it wrote before opening the
        // file comes through the window's event loop.
        if (fase == 0 && arquivo.segurando())
            fase = 1;
        if (fase == 1 && janela.lbLog->count() > 0 && janela.lbLog->linha(janela.lbLog->count() - 1) == linhaAntesDoArquivo) {
            durante.emExecucao = janela.emExecucao();
            durante.atualizarHabilitado = janela.btAtualizar->isEnabled();
            durante.procurarHabilitado = janela.btProcurar->isEnabled();
            durante.cursor = janela.cursor().shape();
            durante.linhas = itens(janela.lbLog);
            QTest::mouseClick(janela.btAtualizar, Qt::LeftButton);
            QTest::mouseClick(janela.btProcurar, Qt::LeftButton);
            QTest::keyClick(janela.btAtualizar, Qt::Key_Space);
            pinturas = 0;
            janela.resize(800, 600);
            fase = 2;
        } else if (fase == 2 && janela.lbLog->width() == 784 && pinturas > 0) {
            // The resize and the repaint went through while the run waits.
            durante.logRedimensionado = janela.lbLog->geometry();
            durante.repintou = true;
            // One statement holds the run: the window's own timer keeps
            // redrawing the text with the time.
            durante.naVersao9 = andamentoDe(janela);
            durante.relogioDaJanelaAtivo = janela.barraDeAndamento->relogio().isActive();
            arquivo.soltar();
            fase = 3;
        } else if (fase == 3 && arquivoDaVersao25.segurando() && janela.lbLog->count() > 0
                   && janela.lbLog->linha(janela.lbLog->count() - 1) == linhaAntesDoArquivo25) {
            durante.naVersao25 = andamentoDe(janela);
            relogio.stop();
            arquivoDaVersao25.soltar();
        }
    });
    relogio.start();
    esperarOFim(janela, [&] { QTest::mouseClick(janela.btAtualizar, Qt::LeftButton); });
    relogio.stop();

    EXPECT_TRUE(durante.emExecucao);
    EXPECT_FALSE(durante.atualizarHabilitado);
    EXPECT_FALSE(durante.procurarHabilitado);
    EXPECT_EQ(durante.cursor, Qt::BusyCursor);
    // The lines came as they were written, up to the one before the file.
    EXPECT_EQ(semOCaminhoDaCopia(durante.linhas),
              semOCaminhoDaCopia(esperado.mid(0, esperado.indexOf(linhaAntesDoArquivo) + 1)));
    EXPECT_TRUE(durante.repintou);
    EXPECT_EQ(durante.logRedimensionado, QRect(8, 8, 784, 534));

    // Step 9 of 28 under way, 8 done: the bar counts the ninth as half; no
    // earlier run of this database, so no time left is shown.
    EXPECT_TRUE(durante.naVersao9.texto.startsWith(QStringLiteral("Versão 9 — passo 9 de 28 · ")))
        << durante.naVersao9.texto.toStdString();
    EXPECT_TRUE(durante.naVersao9.texto.contains(QStringLiteral(" decorridos"))) << durante.naVersao9.texto.toStdString();
    EXPECT_FALSE(durante.naVersao9.texto.contains(QStringLiteral("restantes"))) << durante.naVersao9.texto.toStdString();
    EXPECT_EQ(std::tie(durante.naVersao9.minimo, durante.naVersao9.maximo, durante.naVersao9.valor), std::tuple(0, 56, 17));
    EXPECT_TRUE(durante.naVersao9.atividade);
    EXPECT_TRUE(durante.relogioDaJanelaAtivo);
    // Further on: the bar moved, and the time went on.
    EXPECT_TRUE(durante.naVersao25.texto.startsWith(QStringLiteral("Versão 25 — passo 25 de 28 · ")))
        << durante.naVersao25.texto.toStdString();
    EXPECT_EQ(std::tie(durante.naVersao25.minimo, durante.naVersao25.maximo, durante.naVersao25.valor), std::tuple(0, 56, 49));
    EXPECT_TRUE(durante.naVersao25.atividade);
    EXPECT_GT(durante.naVersao25.decorridoNs, durante.naVersao9.decorridoNs);

    // Nothing clicked during the run acts now that it is over.
    QCoreApplication::processEvents();
    EXPECT_FALSE(janela.emExecucao());
    EXPECT_FALSE(dialogoInesperado.veio());
    const QStringList depois = semOCaminhoDaCopia(itens(janela.lbLog));
    EXPECT_EQ(depois, semOCaminhoDaCopia(esperado)) << diferencas(depois, semOCaminhoDaCopia(esperado)).toStdString();
    EXPECT_EQ(banco.versao(), QStringLiteral("28"));
    EXPECT_TRUE(janela.btAtualizar->isEnabled());
    EXPECT_TRUE(janela.btProcurar->isEnabled());
    EXPECT_EQ(janela.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(janela.barraDeAndamento->lbSituacao->text().startsWith(
        QStringLiteral("Banco de dados atualizado para a versão 28.")));
    EXPECT_FALSE(janela.barraDeAndamento->relogio().isActive());
    EXPECT_EQ(andamentoDe(janela).valor, andamentoDe(janela).maximo);
    EXPECT_FALSE(andamentoDe(janela).atividade);
}

// Another attachment uses the database: the run stops before anything
// changes (no backup either), and the window names it in its error box.
TEST(Janela, OutraConexaoNaCaixaDeErroENadaMuda)
{
    BancoDeTeste banco;
    const QStringList esquemaAntes = descreverEsquema(banco);
    Connection outra;
    outra.databaseName = banco.caminho();
    outra.params = {QStringLiteral("user_name=COMMSVC"), QStringLiteral("lc_ctype=ISO8859_1")};
    outra.open();

    TJanelaMain janela;
    escolher(janela, banco.caminho());
    QString texto;
    Pedido<QMessageBox> caixaDeAviso([&](QMessageBox* caixa) {
        texto = caixa->text();
        caixa->accept();
    });
    esperarOFim(janela, [&] { QTest::mouseClick(janela.btAtualizar, Qt::LeftButton); });

    EXPECT_TRUE(texto.contains(QStringLiteral("em uso por outras conexões; nada foi alterado"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("- COMMSVC"))) << texto.toStdString();
    EXPECT_EQ(janela.lbLog->linha(janela.lbLog->count() - 1), QStringLiteral("  Erro: ") + texto);
    EXPECT_TRUE(janela.barraDeAndamento->lbSituacao->text().startsWith(
        QStringLiteral("Outro programa usa o banco de dados; a atualização não começou e nada foi alterado.")))
        << janela.barraDeAndamento->lbSituacao->text().toStdString();
    EXPECT_EQ(janela.codigoDeSaida(), 3);
    outra.close();
    EXPECT_EQ(diferencas(descreverEsquema(banco), esquemaAntes), QString());
    EXPECT_EQ(QDir(banco.pasta()).entryList({QStringLiteral("*.nbk")}, QDir::Files), QStringList());
    EXPECT_TRUE(janela.btAtualizar->isEnabled());
}

// A close request during a run is a question. Closing waits for the step
// in progress: the run ends right after its version stamp, the window
// closes then, and the next run goes on from there. Otherwise the run goes
// on and the window stays.
TEST(Janela, FecharDuranteAExecucaoEsperaOFimDoPasso)
{
    struct Caso {
        const char* nome;
        const char* resposta;  // the button's text
        bool fecha;
    };
    const Caso casos[] = {
        {"fechar ao fim do passo", "Fechar ao fim do passo", true},
        {"continuar", "Continuar", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        BancoDeTeste banco(bancoGrande(escalaDoBancoGrande));
        TJanelaMain janela;
        janela.show();
        escolher(janela, banco.caminho());
        ArquivoQueSegura arquivo(arquivoDaVersao9(banco));

        QString pergunta, situacaoDepoisDaPergunta;
        QStringList botoes;
        bool continuarNeutro = false;
        bool visivelDepoisDaPergunta = false;
        Pedido<QMessageBox> resposta(
            [&](QMessageBox* caixa) {
                pergunta = caixa->text();
                QAbstractButton* responder = nullptr;
                for (QAbstractButton* botao : caixa->buttons()) {
                    botoes << botao->text();
                    if (botao->text() == QString::fromUtf8(caso.resposta))
                        responder = botao;
                    // The safe answer has no stock "No" look: a button of
                    // its own, with no icon.
                    if (botao->text() == QStringLiteral("Continuar"))
                        continuarNeutro = caixa->standardButton(botao) == QMessageBox::NoButton && botao->icon().isNull();
                }
                ASSERT_NE(responder, nullptr);
                responder->click();
            },
            false);
        QTimer relogio;
        relogio.setInterval(10);
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            if (!arquivo.segurando())
                return;
            relogio.stop();
            resposta.iniciar();
            janela.close();
            visivelDepoisDaPergunta = janela.isVisible();
            situacaoDepoisDaPergunta = janela.barraDeAndamento->lbSituacao->text();
            arquivo.soltar();
        });
        relogio.start();
        esperarOFim(janela, [&] { QTest::mouseClick(janela.btAtualizar, Qt::LeftButton); });
        relogio.stop();

        EXPECT_TRUE(pergunta.contains(QStringLiteral("Uma atualização está em andamento."))) << pergunta.toStdString();
        botoes.sort();
        EXPECT_EQ(botoes, QStringList({QStringLiteral("Continuar"), QStringLiteral("Fechar ao fim do passo")}));
        EXPECT_TRUE(continuarNeutro);
        EXPECT_TRUE(visivelDepoisDaPergunta);
        EXPECT_EQ(situacaoDepoisDaPergunta.contains(QStringLiteral("a janela fecha ao fim deste passo")), caso.fecha)
            << situacaoDepoisDaPergunta.toStdString();
        EXPECT_EQ(janela.isVisible(), !caso.fecha);
        EXPECT_EQ(janela.codigoDeSaida(), caso.fecha ? 4 : 0);
        const QStringList linhas = itens(janela.lbLog);
        if (!caso.fecha) {
            EXPECT_EQ(linhas.last(), QStringLiteral("--- Versão atualizada! ---"));
            EXPECT_EQ(banco.versao(), QStringLiteral("28"));
            continue;
        }
        // Stopped where a step was wholly done: the one whose heading came last.
        EXPECT_TRUE(linhas.contains(cabecalhoDaVersao9));
        EXPECT_EQ(banco.versao(), QString::number(ultimoCabecalho(linhas))) << linhas.join(u'\n').toStdString();
        EXPECT_EQ(linhas.last(), QStringLiteral("Atualização interrompida a pedido, com o banco de dados na versão %1.")
                                     .arg(ultimoCabecalho(linhas)));

        // The next run goes on from there to the last version.
        janela.show();
        janela.lbLog->clear();
        esperarOFim(janela, [&] { QTest::mouseClick(janela.btAtualizar, Qt::LeftButton); });
        const QStringList seguinte = itens(janela.lbLog);
        EXPECT_EQ(seguinte.value(4), QStringLiteral("Versão do banco de dados: %1").arg(ultimoCabecalho(linhas)));
        EXPECT_EQ(seguinte.last(), QStringLiteral("--- Versão atualizada! ---"));
        EXPECT_EQ(banco.versao(), QStringLiteral("28"));
    }
}

TEST(Janela, FecharSemExecucaoNaoPergunta)
{
    TJanelaMain janela;
    janela.show();
    Resposta<QMessageBox> pergunta([](QMessageBox* caixa) { caixa->reject(); });
    EXPECT_TRUE(janela.close());
    EXPECT_FALSE(janela.isVisible());
    EXPECT_FALSE(pergunta.veio());
}

// Opens the log's context menu and chooses the entry `texto`; returns the
// entries the menu offered.
QStringList escolherNoMenuDoLog(ListaDoLog* lista, const QString& texto)
{
    QStringList entradas;
    // The menu runs its own loop inside the event sent below.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer.stop();
        for (QAction* acao : menu->actions()) {
            entradas << acao->text();
            if (acao->text() == texto)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(acao).center());
        }
        if (!entradas.contains(texto))
            menu->close();  // no such entry: the caller sees the entries offered
    });
    timer.start();
    // The mouse goes there first, as the operator's does: from Qt 6.8 on a
    // menu takes the last place the mouse was seen at as where it opened,
    // and a click that has not moved from there closes it without acting.
    const QPoint ponto = lista->viewport()->rect().center();
    QTest::mouseMove(lista->viewport(), ponto);
    QContextMenuEvent evento(QContextMenuEvent::Mouse, ponto, lista->viewport()->mapToGlobal(ponto));
    QApplication::sendEvent(lista->viewport(), &evento);
    return entradas;
}

// A step that fails writes the server's error, several lines joined by CR
// LF, as one log line: one item, which shows every line and whose tooltip
// is the text as written. Copying and saving give the lines as written;
// the saved log is what the headless command writes for the same run.
TEST(Janela, ErroDoServidorApareceInteiroECopiaESalvaComoEscrito)
{
    BancoDeTeste banco, referencia;
    // Version 2 sends this update script file: the server refuses its text.
    for (const BancoDeTeste* b : {&banco, &referencia}) {
        QFile arquivo(b->pasta() + QStringLiteral("/update2_0.sql"));
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write("SELECT FROM RDB$DATABASE^\n");
    }
    const QByteArray esperado = saidaDoCli(referencia.caminho());

    TJanelaMain janela;
    janela.show();
    escolher(janela, banco.caminho());
    esperarOFim(janela, [&] { QTest::mouseClick(janela.btAtualizar, Qt::LeftButton); });

    const QStringList linhas = janela.lbLog->linhas();
    const qsizetype i = linhas.indexOf(QRegularExpression(QStringLiteral("  Erro: .*"), QRegularExpression::DotMatchesEverythingOption));
    ASSERT_GE(i, 0) << linhas.join(u'\n').toStdString();
    EXPECT_EQ(i, linhas.size() - 1);
    const QString erro = linhas.at(i);
    const QStringList partes = erro.split(QStringLiteral("\r\n"));
    ASSERT_GE(partes.size(), 3) << erro.toStdString();
    EXPECT_EQ(partes.at(0), QStringLiteral("  Erro: Dynamic SQL Error"));

    QListWidgetItem* item = janela.lbLog->item(static_cast<int>(i));
    const QString exibido = item->text();
    qsizetype desde = 0;
    for (const QString& parte : partes) {
        const qsizetype onde = exibido.indexOf(parte, desde);
        EXPECT_GE(onde, desde) << parte.toStdString() << " em " << exibido.toStdString();
        desde = onde + parte.size();
    }
    EXPECT_FALSE(exibido.contains(u'\r') || exibido.contains(u'\n'));
    EXPECT_EQ(item->toolTip(), erro);
    EXPECT_GE(janela.lbLog->visualItemRect(item).width(), janela.lbLog->fontMetrics().horizontalAdvance(exibido));

    // The error line, then the whole log, by the keyboard.
    janela.lbLog->setFocus();
    QTest::mouseClick(janela.lbLog->viewport(), Qt::LeftButton, {}, janela.lbLog->visualItemRect(item).center());
    QTest::keyClick(janela.lbLog, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), erro);
    QTest::keyClick(janela.lbLog, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(janela.lbLog, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), linhas.join(u'\n'));

    // Saved through the context menu.
    QTemporaryDir pasta;
    Pedido<QFileDialog> salvamento([&](QFileDialog* d) { digitarArquivo(d, pasta.filePath(QStringLiteral("log"))); });
    const QStringList entradas = escolherNoMenuDoLog(janela.lbLog, QStringLiteral("Salvar..."));
    EXPECT_EQ(entradas, QStringList({QStringLiteral("Copiar"), QStringLiteral("Selecionar tudo"),
                                     QStringLiteral("Salvar..."),
                                     QStringLiteral("Copiar o caminho do registro desta execução"),
                                     QStringLiteral("Ensaiar a atualização numa cópia (nada é alterado)")}));
    QFile salvo(pasta.filePath(QStringLiteral("log.txt")));
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    const QByteArray conteudo = salvo.readAll();
    EXPECT_EQ(conteudo, (linhas.join(u'\n') + u'\n').toUtf8());
    // The window's line that names the database, then the headless command's output.
    EXPECT_EQ(semOCaminhoDaCopia(QString::fromUtf8(conteudo).section(u'\n', 1)),
              semOCaminhoDaCopia(QString::fromUtf8(esperado)));

    // The run's record file, from the same menu: beside the database, with
    // the failing statement.
    escolherNoMenuDoLog(janela.lbLog, QStringLiteral("Copiar o caminho do registro desta execução"));
    const QString registro = QApplication::clipboard()->text();
    EXPECT_EQ(QFileInfo(registro).absolutePath(), QFileInfo(banco.caminho()).absolutePath());
    QFile arquivoDoRegistro(registro);
    ASSERT_TRUE(arquivoDoRegistro.open(QIODevice::ReadOnly)) << registro.toStdString();
    EXPECT_TRUE(arquivoDoRegistro.readAll().contains("SELECT FROM RDB$DATABASE"));
}

// Each log line is one item. A line that holds line breaks shows its lines
// one after another with a mark between them and keeps its text as
// written for the tooltip, copying and saving; a long one gets a
// horizontal scroll bar rather than being cut.
TEST(ListaDoLog, CadaLinhaUmItemInteiro)
{
    const QString longa(150, u'x');
    struct Caso {
        QString linha;
        QStringList partes;
    };
    const Caso casos[] = {
        {QStringLiteral("Conexão efetuada!"), {QStringLiteral("Conexão efetuada!")}},
        {QString(), {QString()}},
        {QStringLiteral("  Erro: a\r\nb\r\nc"), {QStringLiteral("  Erro: a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("a\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\rb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {longa + QStringLiteral("\r\n") + longa, {longa, longa}},
    };
    ListaDoLog lista;
    lista.resize(608, 402);
    lista.show();
    for (const Caso& caso : casos)
        lista.adicionar(caso.linha);
    QCoreApplication::processEvents();
    ASSERT_EQ(lista.count(), static_cast<int>(std::size(casos)));
    for (int i = 0; i < lista.count(); ++i) {
        const Caso& caso = casos[i];
        SCOPED_TRACE(caso.linha.toStdString());
        const QString exibido = lista.item(i)->text();
        EXPECT_EQ(lista.linha(i), caso.linha);
        EXPECT_FALSE(exibido.contains(u'\r') || exibido.contains(u'\n'));
        if (caso.partes.size() == 1) {
            EXPECT_EQ(exibido, caso.linha);
            EXPECT_TRUE(lista.item(i)->toolTip().isEmpty());
            continue;
        }
        EXPECT_TRUE(exibido.startsWith(caso.partes.first()));
        EXPECT_TRUE(exibido.endsWith(caso.partes.last()));
        EXPECT_GT(exibido.size(), caso.partes.join(QString()).size());  // a visible mark between the lines
        EXPECT_EQ(lista.item(i)->toolTip(), caso.linha);
    }
    EXPECT_GT(lista.horizontalScrollBar()->maximum(), 0);
    const QListWidgetItem* ultimo = lista.item(lista.count() - 1);
    EXPECT_GE(lista.visualItemRect(ultimo).width(), lista.fontMetrics().horizontalAdvance(ultimo->text()));

    // Copying needs a selection, and gives the selected lines as written,
    // in the list's order.
    EXPECT_FALSE(lista.acCopiar->isEnabled());
    lista.item(4)->setSelected(true);
    lista.item(2)->setSelected(true);
    EXPECT_TRUE(lista.acCopiar->isEnabled());
    lista.acCopiar->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), casos[2].linha + u'\n' + casos[4].linha);
}

TEST(ListaDoLog, ArquivoQueNaoPodeSerGravadoEUmErroClaro)
{
    ListaDoLog lista;
    lista.adicionar(QStringLiteral("linha"));
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("nao-existe/log.txt"));
    try {
        lista.salvarEm(caminho);
        ADD_FAILURE() << "gravou em uma pasta que não existe";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromLocal8Bit(e.what()).startsWith(QStringLiteral("Não foi possível gravar o log em \"%1\"").arg(caminho)))
            << e.what();
    }
}

// The engine asks for another server address; the window answers with the
// connection-failure dialog.
TEST(Janela, OutroEnderecoVemDoDialogoDeFalhaDeConexao)
{
    TJanelaMain janela;
    Pedido<TJanelaFalhaConexao> endereco([](TJanelaFalhaConexao* d) {
        for (int i = 0; i < 4; ++i)
            QTest::keyClicks(d->edIP->campo(i), i == 0 ? QStringLiteral("127") : i == 3 ? QStringLiteral("1") : QStringLiteral("0"));
        d->btOk->click();
    });
    EXPECT_EQ(janela.outroEndereco(), QStringLiteral("127.0.0.1"));
    Pedido<TJanelaFalhaConexao> desistencia([](TJanelaFalhaConexao* d) { d->btCancelar->click(); });
    EXPECT_EQ(janela.outroEndereco(), std::nullopt);
}

// The server mode's settings file is the one in the working directory at
// its first use, for the whole process: one folder for every server-mode
// run of these tests.
const QTemporaryDir& pastaDoModoServidor()
{
    static const QTemporaryDir pasta;
    return pasta;
}

// A run in server mode that cannot attach asks the window: the dialog is
// made and shown by the window's thread while the run waits for the
// answer; each address typed is recorded and tried, until the operator
// gives up. No address answers, so nothing is changed on any server.
TEST(Janela, ExecucaoNoModoServidorPerguntaPelaJanela)
{
    const QString ini = pastaDoModoServidor().filePath(QStringLiteral("DuzeveruzivaVidoza.ini"));
    {
        QFile arquivo(ini);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write("[CONEXAO]\nIP=127.0.0.2\n");
    }
    QDir::setCurrent(pastaDoModoServidor().path());
    TJanelaMain janela;  // no file chosen: the run goes to the server mode
    int perguntas = 0;
    bool naThreadDaJanela = true, duranteAExecucao = true;
    auto registrar = [&](TJanelaFalhaConexao* d) {
        ++perguntas;
        naThreadDaJanela = naThreadDaJanela && d->thread() == janela.thread();
        duranteAExecucao = duranteAExecucao && janela.emExecucao() && !janela.btProcurar->isEnabled();
    };
    Resposta<TJanelaFalhaConexao> segunda(
        [&](TJanelaFalhaConexao* d) {
            registrar(d);
            d->btCancelar->click();
        },
        false);
    Resposta<TJanelaFalhaConexao> primeira([&](TJanelaFalhaConexao* d) {
        registrar(d);
        const QStringList partes{QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("3")};
        for (int i = 0; i < 4; ++i)
            QTest::keyClicks(d->edIP->campo(i), partes.at(i));
        segunda.iniciar();
        d->btOk->click();
    });
    esperarOFim(janela, [&] { janela.btAtualizarClick(); });
    EXPECT_EQ(perguntas, 2);
    EXPECT_TRUE(naThreadDaJanela);
    EXPECT_TRUE(duranteAExecucao);
    EXPECT_EQ(itens(janela.lbLog), QStringList({QStringLiteral("Atualização do banco de dados iniciada."), QString(),
                                                QStringLiteral("Conectando ao banco de dados..."),
                                                QStringLiteral("Conexão não estabelecida! Saindo...")}));
    QFile arquivo(ini);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.readAll().contains("IP=127.0.0.3"));
    EXPECT_TRUE(janela.btProcurar->isEnabled());
    EXPECT_FALSE(janela.btAtualizar->isEnabled());  // still no file chosen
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
    Pedido<TJanelaFalhaConexao> cancelamento([](TJanelaFalhaConexao* d) { d->btCancelar->click(); });
    EXPECT_EQ(dialogo.exec(), QDialog::Rejected);
    Pedido<TJanelaFalhaConexao> fechamento([](TJanelaFalhaConexao* d) { d->close(); });
    EXPECT_NE(dialogo.exec(), QDialog::Accepted);
}

}  // namespace

// A database at version 28: a run on it has no step.
void emDia(const BancoDeTeste& banco)
{
    banco.executar(QStringLiteral("CREATE TABLE INFO (PARAM VARCHAR(32) NOT NULL PRIMARY KEY, VALOR VARCHAR(64) NOT NULL)"));
    banco.executar(QStringLiteral("insert into INFO values ('VERSAO', '28')"));
}

// Choosing another database clears what the last run showed under the
// buttons; the log keeps every run, each part beginning with a line of the
// window's own that names its database.
TEST(Janela, OutroBancoLimpaODesfechoECadaExecucaoNomeiaSeuBanco)
{
    BancoDeTeste primeiro, segundo;
    emDia(primeiro);
    emDia(segundo);
    TJanelaMain janela;
    janela.show();
    escolher(janela, primeiro.caminho());
    esperarOFim(janela, [&] { QTest::mouseClick(janela.btAtualizar, Qt::LeftButton); });
    ASSERT_EQ(janela.barraDeAndamento->desfecho(), BarraDeAndamento::Desfecho::sucesso);

    escolher(janela, segundo.caminho());
    EXPECT_EQ(janela.barraDeAndamento->desfecho(), BarraDeAndamento::Desfecho::nenhum);
    EXPECT_EQ(janela.barraDeAndamento->lbSituacao->text(), QString());
    EXPECT_EQ(janela.barraDeAndamento->pbProgresso->value(), 0);
    EXPECT_EQ(janela.barraDeAndamento->geometry(), QRect(8, 446, 608, 16));
    esperarOFim(janela, [&] { QTest::mouseClick(janela.btAtualizar, Qt::LeftButton); });

    const QStringList daJanela = linhasDaJanela(janela.lbLog);
    ASSERT_EQ(daJanela.size(), 2) << janela.lbLog->linhas().join(u'\n').toStdString();
    EXPECT_TRUE(daJanela.at(0).startsWith(QStringLiteral("▶ Atualização de %1 — ").arg(primeiro.caminho())))
        << daJanela.at(0).toStdString();
    EXPECT_TRUE(daJanela.at(1).startsWith(QStringLiteral("▶ Atualização de %1 — ").arg(segundo.caminho())))
        << daJanela.at(1).toStdString();
    // Each before its run's lines, which are the headless command's.
    EXPECT_TRUE(janela.lbLog->daJanela(0));
    EXPECT_TRUE(janela.lbLog->daJanela(1 + static_cast<int>(linhasSemPassos(28).size())));
    EXPECT_EQ(itens(janela.lbLog), linhasSemPassos(28) + linhasSemPassos(28));
}

// A rehearsal shows its steps as a run does, saying that it is one; when
// a step would fail, the outcome names its version and that step's error
// line is selected.
TEST(Janela, EnsaioMostraOsPassosEAVersaoQueFalharia)
{
    BancoDeTeste banco;
    banco.executar(QStringLiteral("insert into VARIAVEIS values (201, 'Demanda', 'D', 'kW')"));
    TJanelaMain janela;
    janela.show();
    escolher(janela, banco.caminho());
    PassosVistos passos(janela);
    esperarOFim(janela, [&] { janela.acEnsaiar->trigger(); });

    EXPECT_EQ(passos.textos.filter(QRegularExpression(QStringLiteral("^Ensaio numa cópia · Versão [1-4] — passo [1-4] de 28 · "))).size(),
              7)
        << passos.textos.join(u'\n').toStdString();
    EXPECT_EQ(passos.desacordos(), QString());
    const QString situacao = janela.barraDeAndamento->lbSituacao->text();
    EXPECT_TRUE(situacao.startsWith(
        QStringLiteral("Ensaio: a atualização pararia na versão 4 com um erro; o banco de dados não foi alterado. Duração: ")))
        << situacao.toStdString();
    EXPECT_TRUE(situacaoInteira(janela));
    QListWidgetItem* selecionado = janela.lbLog->currentItem();
    ASSERT_NE(selecionado, nullptr);
    EXPECT_TRUE(selecionado->isSelected());
    EXPECT_TRUE(janela.lbLog->linha(janela.lbLog->currentRow()).startsWith(QStringLiteral("  Erro: ")));
    EXPECT_FALSE(janela.lbLog->daJanela(janela.lbLog->currentRow()));
    // Its whole height in view.
    const QRect onde = janela.lbLog->visualItemRect(selecionado);
    EXPECT_TRUE(onde.top() >= 0 && onde.bottom() <= janela.lbLog->viewport()->rect().bottom());
    EXPECT_EQ(itens(janela.lbLog).last(), Ensaio::linhaDeFim);
    EXPECT_EQ(janela.codigoDeSaida(), 1);
    EXPECT_FALSE(banco.versao().has_value());
}

// The close question asked during a run closes itself when the run ends,
// and the window closes as the question asked: the step it would wait for
// is done.
TEST(Janela, PerguntaDeFecharSomeQuandoAExecucaoTermina)
{
    BancoDeTeste banco;
    TJanelaMain janela;
    janela.show();
    escolher(janela, banco.caminho());
    ArquivoQueSegura arquivo(arquivoDaVersao9(banco));
    QPointer<QMessageBox> pergunta;
    bool perguntaAbertaAoTerminar = false;
    QObject::connect(&janela, &TJanelaMain::atualizacaoTerminada, &janela,
                     [&] { perguntaAbertaAoTerminar = pergunta && pergunta->isVisible(); });
    // The question stays unanswered; the run goes on meanwhile.
    Pedido<QMessageBox> espera(
        [&](QMessageBox* caixa) {
            pergunta = caixa;
            arquivo.soltar();
        },
        false);
    QTimer relogio;
    relogio.setInterval(10);
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        if (!arquivo.segurando())
            return;
        relogio.stop();
        espera.iniciar();
        janela.close();
    });
    relogio.start();
    esperarOFim(janela, [&] { QTest::mouseClick(janela.btAtualizar, Qt::LeftButton); });
    QCoreApplication::processEvents();

    EXPECT_FALSE(perguntaAbertaAoTerminar);
    EXPECT_TRUE(pergunta.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(itens(janela.lbLog).last(), QStringLiteral("--- Versão atualizada! ---"));
    EXPECT_EQ(janela.codigoDeSaida(), 0);
    EXPECT_EQ(banco.versao(), QStringLiteral("28"));
}

// A path longer than its label loses its middle, not the file's name, and
// the tooltip has it whole; a wider window shows it whole. The log's last
// line stays in view when the window grows and shrinks back.
TEST(Janela, CaminhoLongoSemONomeCortadoEOFimDoLogAVista)
{
    const QString caminho = QStringLiteral("/var/tmp/") + QString(120, u'p') + QStringLiteral("/instalacao/rateio.fdb");
    TJanelaMain janela;
    janela.show();
    janela.usarBanco(caminho);
    QCoreApplication::processEvents();
    const QString mostrado = janela.lbCaminho->text();
    EXPECT_TRUE(mostrado.contains(u'…')) << mostrado.toStdString();
    EXPECT_TRUE(mostrado.startsWith(QStringLiteral("/var/tmp/"))) << mostrado.toStdString();
    EXPECT_TRUE(mostrado.endsWith(QStringLiteral("/instalacao/rateio.fdb"))) << mostrado.toStdString();
    EXPECT_LE(janela.lbCaminho->fontMetrics().horizontalAdvance(mostrado), janela.lbCaminho->width());
    EXPECT_EQ(janela.lbCaminho->toolTip(), caminho);
    EXPECT_EQ(janela.caminho(), caminho);
    janela.resize(1600, 468);
    QCoreApplication::processEvents();
    EXPECT_EQ(janela.lbCaminho->text(), caminho);
    janela.resize(624, 468);

    for (int i = 0; i < 200; ++i)
        janela.lbLog->adicionar(QStringLiteral("linha %1").arg(i));
    janela.lbLog->mostrarOFim();
    QCoreApplication::processEvents();
    const auto ultimaAVista = [&] {
        QCoreApplication::processEvents();
        const QRect ultima = janela.lbLog->visualItemRect(janela.lbLog->item(janela.lbLog->count() - 1));
        return janela.lbLog->viewport()->rect().contains(ultima);
    };
    EXPECT_TRUE(ultimaAVista());
    janela.resize(900, 800);
    EXPECT_TRUE(ultimaAVista());
    janela.resize(624, 468);
    EXPECT_TRUE(ultimaAVista());
    // Lines that come meanwhile keep the end in view too.
    janela.lbLog->adicionar(QStringLiteral("mais uma"));
    EXPECT_TRUE(ultimaAVista());
}

// An X server of the test's own, on a display number it finds free.
class ServidorX {
public:
    ServidorX()
    {
        processo_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                 QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                                 QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // It writes the number once it takes connections.
        while (!processo_.canReadLine() && processo_.waitForReadyRead(-1)) {
        }
        const QByteArray numero = processo_.readLine().trimmed();
        if (!numero.isEmpty())
            tela_ = u':' + QString::fromLatin1(numero);
    }
    ~ServidorX() { parar(); }
    ServidorX(const ServidorX&) = delete;
    ServidorX& operator=(const ServidorX&) = delete;

    // ":N"; empty when the server did not start.
    const QString& tela() const { return tela_; }
    void parar()
    {
        if (processo_.state() == QProcess::NotRunning)
            return;
        processo_.terminate();
        processo_.waitForFinished(-1);
    }

private:
    QProcess processo_;
    QString tela_;
};

// The display goes away during a run: the step under way ends and is
// stamped, the database is back online, and the program ends as an
// interrupted run does.
TEST(Janela, TelaPerdidaDuranteAExecucaoTerminaOPassoEDeixaOBancoOnline)
{
    ServidorX servidor;
    ASSERT_FALSE(servidor.tela().isEmpty()) << "o Xvfb não iniciou (pacote xvfb)";
    BancoDeTeste banco;
    ArquivoQueSegura arquivo(arquivoDaVersao9(banco));
    ProgramaDaJanela programa(banco.caminho(), true, servidor.tela());
    programa.lerAte(QStringLiteral("Inserindo o procedimento RATEIO_DEMANDA..."));
    arquivo.esperarQueUmaExecucaoSegure();
    servidor.parar();
    const QString erro =
        programa.lerErroAte(QStringLiteral("A conexão com a tela foi perdida: a atualização para ao fim do passo em andamento."));
    arquivo.soltar();
    EXPECT_EQ(programa.codigo(), 4) << erro.toStdString();
    EXPECT_EQ(banco.versao(), QStringLiteral("9"));
    EXPECT_EQ(banco.valor(QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE")), QStringLiteral("0"));
    const QStringList registros = QDir(banco.pasta()).entryList({QStringLiteral("*-atualizacao-*.log")}, QDir::Files);
    ASSERT_EQ(registros.size(), 1) << registros.join(u' ').toStdString();
    QFile registro(QDir(banco.pasta()).filePath(registros.first()));
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    EXPECT_TRUE(registro.readAll().contains("Atualização interrompida a pedido, com o banco de dados na versão 9."));
}
