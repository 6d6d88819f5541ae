#include "app/JanelaMainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <cstdio>

#include "app/AcaoDeEnsaio.h"
#include "app/BarraDeAndamento.h"
#include "app/CodigoDeSaida.h"
#include "app/ExecucaoAtualizacao.h"
#include "app/Fonte.h"
#include "app/JanelaFalhaConexaoForm.h"
#include "app/TratadorErros.h"
#include "db/Instalacao.h"

TJanelaMain* JanelaMain = nullptr;

namespace {
// The layout is drawn for this client size; the anchors keep each control's
// distance to the edges it is tied to.
constexpr int larguraDesenho = 624;
// The log and the controls under it as designed, then the row that tells
// where a run is.
constexpr int alturaDesenho = 468;
}  // namespace

TJanelaMain::TJanelaMain(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(tituloDaJanela());
    setFont(fonteDasJanelas());
    resize(larguraDesenho, alturaDesenho);
    setMinimumSize(larguraDesenho, alturaDesenho);

    lbCaminhoLabel = new QLabel(QStringLiteral("Caminho do banco:"), this);
    lbCaminho = new QLabel(this);
    btProcurar = new QPushButton(QStringLiteral("Procurar..."), this);
    btAtualizar = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Atualizar"), this);
    btAtualizar->setEnabled(false);
    lbLog = new ListaDoLog(this);
    lbLog->setStyleSheet(QStringLiteral("QListWidget::item { height: 13px; }"));
    barraDeAndamento = new BarraDeAndamento(this);

    odBD = new DialogoDeArquivo(this, QString(), QFileDialog::AcceptOpen);
    odBD->setDefaultSuffix(QStringLiteral("fdb"));
    odBD->setNameFilter(QStringLiteral("Firebird DB (*.fdb)"));

    setTabOrder(btProcurar, btAtualizar);
    setTabOrder(btAtualizar, lbLog);

    connect(btProcurar, &QPushButton::clicked, this, [this] { protegido(this, [this] { btProcurarClick(); }); });
    connect(btAtualizar, &QPushButton::clicked, this, [this] { protegido(this, [this] { btAtualizarClick(); }); });
    acEnsaiar = new AcaoDeEnsaio(btAtualizar, lbLog);
    lbLog->addAction(acEnsaiar);
    connect(acEnsaiar, &QAction::triggered, this, [this] { protegido(this, [this] { ensaiar(); }); });

    caminhoExe_ = instalacao::caminhoExe();
    execucao_ = std::make_unique<ExecucaoAtualizacao>(caminhoExe_, [this] { return outroEndereco(); });
    connect(execucao_.get(), &ExecucaoAtualizacao::linha, lbLog, &ListaDoLog::adicionar);
    connect(execucao_.get(), &ExecucaoAtualizacao::progresso, barraDeAndamento, &BarraDeAndamento::progresso);
    connect(execucao_.get(), &ExecucaoAtualizacao::registro, lbLog, &ListaDoLog::mostrarRegistro);
    connect(execucao_.get(), &ExecucaoAtualizacao::terminou, this, &TJanelaMain::aoTerminar);
    connect(barraDeAndamento, &BarraDeAndamento::alturaMudou, this, &TJanelaMain::dispor);
}

std::optional<QString> TJanelaMain::outroEndereco()
{
    TJanelaFalhaConexao dialogo(this);
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogo.edIP->text();
}

TJanelaMain::~TJanelaMain() = default;

void TJanelaMain::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    dispor();
}

void TJanelaMain::dispor()
{
    const int dx = width() - larguraDesenho;
    // A status text of more than one line takes its room from the log.
    const int dy = height() - alturaDesenho - (barraDeAndamento->alturaPara(608 + dx) - BarraDeAndamento::alturaDeUmaLinha);
    lbLog->setGeometry(8, 8, 608 + dx, 402 + dy);
    lbCaminhoLabel->setGeometry(8, 420 + dy, 92, 13);
    lbCaminho->setGeometry(112, 420 + dy, 297 + dx, 13);
    btProcurar->setGeometry(415 + dx, 414 + dy, 75, 25);
    btAtualizar->setGeometry(520 + dx, 414 + dy, 96, 25);
    barraDeAndamento->setGeometry(8, 446 + dy, 608 + dx, barraDeAndamento->alturaPara(608 + dx));
    mostrarCaminho();
}

// A path longer than its label loses its middle, so that the file's name
// stays in view; the tooltip has it whole.
void TJanelaMain::mostrarCaminho()
{
    lbCaminho->setText(lbCaminho->fontMetrics().elidedText(caminho_, Qt::ElideMiddle, lbCaminho->width()));
    lbCaminho->setToolTip(lbCaminho->text() == caminho_ ? QString() : caminho_);
}

void TJanelaMain::btProcurarClick()
{
    // The initial directory is the chosen database's folder, before any
    // choice the parent of the working directory; a choice moves the working
    // directory to the file's folder.
    odBD->setDirectory(caminho_.isEmpty() ? QDir::current().absoluteFilePath(QStringLiteral(".."))
                                          : QFileInfo(caminho_).absolutePath());
    if (odBD->exec() != QDialog::Accepted || odBD->selectedFiles().isEmpty())
        return;
    usarBanco(odBD->selectedFiles().constFirst());
}

void TJanelaMain::usarBanco(const QString& caminho)
{
    const QString absoluto = QDir::toNativeSeparators(QFileInfo(caminho).absoluteFilePath());
    QDir::setCurrent(QFileInfo(absoluto).absolutePath());
    caminho_ = absoluto;
    mostrarCaminho();
    barraDeAndamento->limpar();
    btAtualizar->setEnabled(true);
}

bool TJanelaMain::emExecucao() const
{
    return execucao_->emAndamento();
}

void TJanelaMain::btAtualizarClick()
{
    if (emExecucao())
        return;
    iniciarExecucao(false);
}

void TJanelaMain::ensaiar()
{
    if (emExecucao() || !btAtualizar->isEnabled())
        return;
    iniciarExecucao(true);
}

// Each run's part of the log begins with a line of the window's own that
// names its database, since the log keeps the lines of every run.
void TJanelaMain::iniciarExecucao(bool ensaio)
{
    btProcurar->setEnabled(false);
    btAtualizar->setEnabled(false);
    setCursor(Qt::BusyCursor);
    inicioDaExecucao_ = lbLog->count();
    lbLog->adicionarDaJanela(QStringLiteral("▶ %1 de %2 — %3")
                                 .arg(ensaio ? QStringLiteral("Ensaio") : QStringLiteral("Atualização"), caminho_,
                                      QLocale(QLocale::Portuguese, QLocale::Brazil)
                                          .toString(QDateTime::currentDateTime(), QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
    barraDeAndamento->iniciar(caminho_, ensaio);
    execucao_->iniciar(caminho_, ensaio);
}

void TJanelaMain::aoTerminar(std::optional<Atualizador::Fim> fim, std::exception_ptr erro)
{
    codigoDeSaida_ = ::codigoDeSaida(fim, erro);
    // A close question still open is moot: the step it would wait for is
    // done, and the window closes as it would have.
    if (pergunta_) {
        perguntaVencida_ = true;
        pergunta_->done(QMessageBox::Cancel);
    }
    unsetCursor();
    btProcurar->setEnabled(true);
    btAtualizar->setEnabled(!caminho_.isEmpty());
    const QString ultimaLinha = lbLog->count() > 0 ? lbLog->linha(lbLog->count() - 1) : QString();
    // The reason of an error that ended the run stays in the log, as the
    // box and standard error give it.
    if (erro && ultimaLinha != QStringLiteral("  Erro: ") + textoDoErro(erro))
        lbLog->adicionarDaJanela(QStringLiteral("  Erro: ") + textoDoErro(erro));
    barraDeAndamento->terminar(fim, erro, ultimaLinha);
    lbLog->mostrarOFim(inicioDaExecucao_, fim != Atualizador::Fim::atualizado && fim != Atualizador::Fim::interrompido);
    if (erro && encerrarAoTerminar_)
        std::fputs((textoDoErro(erro) + u'\n').toUtf8().constData(), stderr);  // nobody is there to answer a box
    else if (erro)
        mostrarErro(this, erro);
    if (std::exchange(fecharAoTerminar_, false))
        close();
    if (std::exchange(encerrarAoTerminar_, false))
        QCoreApplication::quit();
    emit atualizacaoTerminada();
}

void TJanelaMain::encerrarAPedido()
{
    if (!emExecucao()) {
        QCoreApplication::quit();
        return;
    }
    fecharAoTerminar_ = true;
    encerrarAoTerminar_ = true;
    execucao_->pararAposOPasso();
    barraDeAndamento->fecharAoFimDoPasso();
    // A question open meanwhile (closing, the server's address) is answered
    // as cancelled, so that the run can end.
    if (auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        dialogo->reject();
    emit encerramentoPedido();
}

void TJanelaMain::closeEvent(QCloseEvent* evento)
{
    if (!emExecucao()) {
        evento->accept();
        return;
    }
    evento->ignore();
    if (fecharAoTerminar_ || pergunta_ || !confirmarFechamento())
        return;
    if (emExecucao()) {
        fecharAoTerminar_ = true;
        execucao_->pararAposOPasso();
        barraDeAndamento->fecharAoFimDoPasso();
    } else {
        evento->accept();  // the run ended while the question was open
    }
}

// A transaction is never cut short: the run goes on to the end of the step
// in progress, records its version, and the window closes then.
bool TJanelaMain::confirmarFechamento()
{
    QMessageBox pergunta(QMessageBox::Question, windowTitle(),
                         QStringLiteral("Uma atualização está em andamento.\n\n"
                                        "O passo atual será concluído e gravado antes de fechar; a próxima "
                                        "atualização continua do passo seguinte. Fechar ao fim do passo atual?"),
                         QMessageBox::NoButton, this);
    // Buttons of their own: a stock "No" button would carry a refusal's icon,
    // and going on is the safe answer.
    QPushButton* fechar = pergunta.addButton(QStringLiteral("Fechar ao fim do passo"), QMessageBox::AcceptRole);
    QPushButton* continuar = pergunta.addButton(QStringLiteral("Continuar"), QMessageBox::RejectRole);
    pergunta.setDefaultButton(continuar);
    pergunta.setEscapeButton(continuar);
    pergunta_ = &pergunta;
    perguntaVencida_ = false;
    pergunta.exec();
    return std::exchange(perguntaVencida_, false) || pergunta.clickedButton() == fechar;
}

void TJanelaMain::encerrarSemTela()
{
    if (!emExecucao())
        return;
    execucao_->encerrar();
    codigoDeSaida_ = ::codigoDeSaida(execucao_->ultimoFim(), execucao_->ultimaFalha());
    if (execucao_->ultimaFalha())
        std::fputs((textoDoErro(execucao_->ultimaFalha()) + u'\n').toUtf8().constData(), stderr);
}
