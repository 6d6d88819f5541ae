#include "app/JanelaMainForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include "app/AcaoDeEnsaio.h"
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
constexpr int alturaDesenho = 442;
}  // namespace

TJanelaMain::TJanelaMain(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Atualizador do banco de dados v28"));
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
}

void TJanelaMain::btProcurarClick()
{
    // The initial directory is the parent of the working directory as it is
    // now, and a choice moves the working directory to the file's folder.
    odBD->setDirectory(QDir::current().absoluteFilePath(QStringLiteral("..")));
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
    execucao_->iniciar(lbCaminho->text());
}

void TJanelaMain::ensaiar()
{
    if (emExecucao() || !btAtualizar->isEnabled())
        return;
    btProcurar->setEnabled(false);
    btAtualizar->setEnabled(false);
    setCursor(Qt::BusyCursor);
    execucao_->iniciar(lbCaminho->text(), true);
}

void TJanelaMain::aoTerminar(std::optional<Atualizador::Fim>, std::exception_ptr erro)
{
    unsetCursor();
    btProcurar->setEnabled(true);
    btAtualizar->setEnabled(!lbCaminho->text().isEmpty());
    if (erro)
        mostrarErro(this, erro);
    if (std::exchange(fecharAoTerminar_, false))
        close();
    emit atualizacaoTerminada();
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
                         QMessageBox::Yes | QMessageBox::No, this);
    pergunta.button(QMessageBox::Yes)->setText(QStringLiteral("Fechar ao fim do passo"));
    pergunta.button(QMessageBox::No)->setText(QStringLiteral("Continuar"));
    pergunta.setDefaultButton(QMessageBox::No);
    return pergunta.exec() == QMessageBox::Yes;
}
