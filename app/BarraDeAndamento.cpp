#include "app/BarraDeAndamento.h"

#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>

namespace {
constexpr int larguraDaBarra = 161;
constexpr int larguraDaAtividade = 40;
constexpr int espaco = 6;
const QColor corDoSucesso(0x00, 0x64, 0x00);
const QColor corDaFalha(0xb0, 0x00, 0x00);
}  // namespace

BarraDeAndamento::BarraDeAndamento(QWidget* parent) : QWidget(parent)
{
    lbSituacao = new QLabel(this);
    lbSituacao->setTextFormat(Qt::PlainText);
    pbAtividade = new QProgressBar(this);
    pbAtividade->setTextVisible(false);
    pbAtividade->setRange(0, 0);  // no end: it only moves
    pbAtividade->hide();
    pbProgresso = new QProgressBar(this);
    pbProgresso->setTextVisible(false);
    pbProgresso->setRange(0, 1);
    pbProgresso->setValue(0);
    relogio_.setInterval(intervaloDoRelogio);
    connect(&relogio_, &QTimer::timeout, this, &BarraDeAndamento::tique);
}

void BarraDeAndamento::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    const int h = height();
    lbSituacao->setGeometry(0, 0, width() - larguraDaBarra - larguraDaAtividade - 2 * espaco, h);
    pbAtividade->setGeometry(width() - larguraDaBarra - espaco - larguraDaAtividade, 0, larguraDaAtividade, h);
    pbProgresso->setGeometry(width() - larguraDaBarra, 0, larguraDaBarra, h);
}

void BarraDeAndamento::iniciar(const QString& banco, bool ensaio)
{
    ensaio_ = ensaio;
    andamento_.iniciar(TemposDosPassos::doBanco(banco));
    fecharAoFimDoPasso_ = false;
    desfecho_ = Desfecho::nenhum;
    lbSituacao->setPalette(palette());
    QFont fonte = font();
    lbSituacao->setFont(fonte);
    pbProgresso->setRange(0, 1);  // no step yet: connection, checks, backup
    pbProgresso->setValue(0);
    pbAtividade->show();
    relogio_.start();
    mostrarAndamento();
}

void BarraDeAndamento::progresso(const Progresso& p)
{
    andamento_.progresso(p);
    pbProgresso->setRange(0, p.passos);
    pbProgresso->setValue(andamento_.concluidos());
    mostrarAndamento();
}

void BarraDeAndamento::fecharAoFimDoPasso()
{
    fecharAoFimDoPasso_ = true;
    mostrarAndamento();
}

void BarraDeAndamento::tique()
{
    mostrarAndamento();
}

void BarraDeAndamento::mostrarAndamento()
{
    QString texto = andamento_.texto();
    if (fecharAoFimDoPasso_)
        texto += QStringLiteral(" · a janela fecha ao fim deste passo");
    lbSituacao->setText(texto);
    lbSituacao->setToolTip(texto);
}

void BarraDeAndamento::terminar(std::optional<Atualizador::Fim> fim, const QString& ultimaLinha)
{
    relogio_.stop();
    pbAtividade->hide();
    const auto& ultimo = andamento_.ultimo();
    const int passos = std::max(andamento_.passos(), 1);
    pbProgresso->setRange(0, passos);
    pbProgresso->setValue(andamento_.concluidos());
    // A step begun and not stamped: the database stays at the version before it.
    const auto paradoNoPasso = [&] {
        return QStringLiteral("A atualização parou na versão %1 com um erro; o banco de dados ficou na versão %2.")
            .arg(ultimo->versao)
            .arg(ultimo->versao - 1);
    };
    // A rehearsal changed nothing, whatever its run on the copy met.
    if (ensaio_) {
        if (fim == Atualizador::Fim::atualizado)
            pbProgresso->setValue(passos);
        mostrarDesfecho(fim == Atualizador::Fim::atualizado ? Desfecho::sucesso : Desfecho::falha,
                        fim == Atualizador::Fim::atualizado
                            ? QStringLiteral("Ensaio: a atualização chegaria à versão %1 sem erros; o banco de dados "
                                             "não foi alterado.")
                                  .arg(Atualizador::versaoMaisAlta)
                            : QStringLiteral("Ensaio: a atualização não chegaria ao fim (veja o log); o banco de dados "
                                             "não foi alterado."));
        return;
    }
    if (fim == Atualizador::Fim::atualizado) {
        pbProgresso->setValue(passos);
        mostrarDesfecho(Desfecho::sucesso,
                        QStringLiteral("Banco de dados atualizado para a versão %1.").arg(Atualizador::versaoMaisAlta));
    } else if (fim == Atualizador::Fim::interrompido) {
        mostrarDesfecho(Desfecho::interrompido, ultimaLinha);
    } else if (fim == Atualizador::Fim::semConexao) {
        mostrarDesfecho(Desfecho::falha, QStringLiteral("Conexão não estabelecida; o banco de dados não foi alterado."));
    } else if (ultimo && !ultimo->concluido) {
        mostrarDesfecho(Desfecho::falha, paradoNoPasso());
    } else if (ultimo && ultimo->passo == ultimo->passos) {
        mostrarDesfecho(Desfecho::falha,
                        QStringLiteral("A atualização terminou com um erro depois do último passo; o banco de dados "
                                       "ficou na versão %1.")
                            .arg(ultimo->versao));
    } else if (ultimo) {
        mostrarDesfecho(Desfecho::falha,
                        QStringLiteral("A atualização parou antes da versão %1 com um erro; o banco de dados ficou na versão %2.")
                            .arg(ultimo->versao + 1)
                            .arg(ultimo->versao));
    } else {
        mostrarDesfecho(Desfecho::falha, QStringLiteral("A atualização terminou com um erro antes do primeiro passo."));
    }
}

void BarraDeAndamento::mostrarDesfecho(Desfecho desfecho, const QString& texto)
{
    desfecho_ = desfecho;
    QPalette cores = palette();
    if (desfecho == Desfecho::sucesso || desfecho == Desfecho::falha)
        cores.setColor(QPalette::WindowText, desfecho == Desfecho::sucesso ? corDoSucesso : corDaFalha);
    lbSituacao->setPalette(cores);
    QFont fonte = font();
    fonte.setBold(true);
    lbSituacao->setFont(fonte);
    const QString comTempo = QStringLiteral("%1 Duração: %2.").arg(texto, Andamento::duracaoLegivel(andamento_.decorridoNs() / 1000000));
    lbSituacao->setText(comTempo);
    lbSituacao->setToolTip(comTempo);
}
