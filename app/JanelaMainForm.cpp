#include "app/JanelaMainForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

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
    lbLog = new QListWidget(this);
    lbLog->setUniformItemSizes(true);
    lbLog->setStyleSheet(QStringLiteral("QListWidget::item { height: 13px; }"));

    odBD = new QFileDialog(this);
    odBD->setOption(QFileDialog::DontUseNativeDialog);
    odBD->setAcceptMode(QFileDialog::AcceptOpen);
    odBD->setFileMode(QFileDialog::AnyFile);  // the file itself need not exist
    odBD->setDefaultSuffix(QStringLiteral("fdb"));
    odBD->setNameFilter(QStringLiteral("Firebird DB (*.fdb)"));

    setTabOrder(btProcurar, btAtualizar);
    setTabOrder(btAtualizar, lbLog);

    connect(btProcurar, &QPushButton::clicked, this, [this] { protegido(this, [this] { btProcurarClick(); }); });
    connect(btAtualizar, &QPushButton::clicked, this, [this] { protegido(this, [this] { btAtualizarClick(); }); });

    caminhoExe_ = instalacao::caminhoExe();
    atualizador_ = std::make_unique<Atualizador>(static_cast<Interlocutor&>(*this), caminhoExe_);
}

void TJanelaMain::linha(const QString& texto)
{
    lbLog->addItem(texto);
}

// The server mode could not attach: the operator may type another address.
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
    const QString caminho = QDir::toNativeSeparators(QFileInfo(odBD->selectedFiles().constFirst()).absoluteFilePath());
    QDir::setCurrent(QFileInfo(caminho).absolutePath());
    lbCaminho->setText(caminho);
    btAtualizar->setEnabled(true);
}

void TJanelaMain::btAtualizarClick()
{
    atualizador_->executar(lbCaminho->text());
}
