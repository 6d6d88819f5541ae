#include "app/JanelaMainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <cstdio>

#include "app/AcaoDeEnsaio.h"
#include "app/BarraDeAndamento.h"
#include "app/ExecucaoAtualizacao.h"
#include "app/Fonte.h"
#include "app/JanelaFalhaConexaoForm.h"
#include "app/TratadorErros.h"
#include "motor/Instalacao.h"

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
    const int dx = width() - larguraDesenho;
    const int dy = height() - alturaDesenho;
    lbLog->setGeometry(8, 8, 608 + dx, 402 + dy);
    lbCaminhoLabel->setGeometry(8, 420 + dy, 92, 13);
    lbCaminho->setGeometry(112, 420 + dy, 297 + dx, 13);
    btProcurar->setGeometry(415 + dx, 414 + dy, 75, 25);
    btAtualizar->setGeometry(520 + dx, 414 + dy, 96, 25);
    barraDeAndamento->setGeometry(8, 446 + dy, 608 + dx, 16);
}

void TJanelaMain::btProcurarClick()
{
    // The initial directory is the chosen database's folder, before any
    // choice the parent of the working directory; a choice moves the working
    // directory to the file's folder.
    odBD->setDirectory(lbCaminho->text().isEmpty() ? QDir::current().absoluteFilePath(QStringLiteral(".."))
                                                   : QFileInfo(lbCaminho->text()).absolutePath());
    if (odBD->exec() != QDialog::Accepted || odBD->selectedFiles().isEmpty())
        return;
    usarBanco(odBD->selectedFiles().constFirst());
}

void TJanelaMain::usarBanco(const QString& caminho)
{
    const QString absoluto = QDir::toNativeSeparators(QFileInfo(caminho).absoluteFilePath());
    QDir::setCurrent(QFileInfo(absoluto).absolutePath());
    lbCaminho->setText(absoluto);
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
    btProcurar->setEnabled(false);
    btAtualizar->setEnabled(false);
    setCursor(Qt::BusyCursor);
    barraDeAndamento->iniciar(lbCaminho->text());
    execucao_->iniciar(lbCaminho->text());
}

void TJanelaMain::ensaiar()
{
    if (emExecucao() || !btAtualizar->isEnabled())
        return;
    btProcurar->setEnabled(false);
    btAtualizar->setEnabled(false);
    setCursor(Qt::BusyCursor);
    barraDeAndamento->iniciar(lbCaminho->text(), true);
    execucao_->iniciar(lbCaminho->text(), true);
}

void TJanelaMain::aoTerminar(std::optional<Atualizador::Fim> fim, std::exception_ptr erro)
{
    unsetCursor();
    btProcurar->setEnabled(true);
    btAtualizar->setEnabled(!lbCaminho->text().isEmpty());
    barraDeAndamento->terminar(fim, lbLog->count() > 0 ? lbLog->linha(lbLog->count() - 1) : QString());
    lbLog->mostrarOFim();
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
    if (fecharAoTerminar_ || !confirmarFechamento())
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
    pergunta.exec();
    return pergunta.clickedButton() == fechar;
}
