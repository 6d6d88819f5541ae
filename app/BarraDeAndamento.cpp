/*
 * Every status text goes through mostrarTexto, which fills the label and signals when the row
 * needs another height. iniciar clears the row and starts the clock; progresso and the timer's
 * ticks then rebuild the text from andamento_, until terminar stops the clock and puts the outcome
 * in its place. andamento_ outlives the run, up to the next limpar, because the outcome draws on
 * its last step and its elapsed time. ensaio_ likewise stays set, to choose which outcome text
 * terminar builds.
 */
#include "app/BarraDeAndamento.h"

#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>

#include "motor/instalacao/Conexoes.h"

namespace {
constexpr int larguraDaBarra = 161;
constexpr int larguraDaAtividade = 40;
constexpr int espaco = 6;
const QColor corDoSucesso(0x00, 0x64, 0x00);
const QColor corDaFalha(0xb0, 0x00, 0x00);

// The text gets what the two bars and the gap before each leave over: at a width of 608 that is
// 608 - 161 - 40 - 2 * 6 = 395.
int larguraDoTexto(int largura)
{
    return largura - larguraDaBarra - larguraDaAtividade - 2 * espaco;
}

bool outrosUsamOBanco(std::exception_ptr falha)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so a run that ended without an error
    // has to leave here.
    if (!falha)
        return false;
    try {
        std::rethrow_exception(falha);
    } catch (const OutrasConexoes&) {
        return true;
    } catch (...) {
        return false;
    }
}
}  // namespace

BarraDeAndamento::BarraDeAndamento(QWidget* parent) : QWidget(parent)
{
    lbSituacao = new QLabel(this);
    lbSituacao->setTextFormat(Qt::PlainText);
    lbSituacao->setWordWrap(true);
    lbSituacao->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pbAtividade = new QProgressBar(this);
    pbAtividade->setTextVisible(false);
    pbAtividade->setRange(0, 0);  // no end: it only moves
    pbAtividade->hide();
    pbProgresso = new QProgressBar(this);
    pbProgresso->setTextVisible(false);
    // Zero out of one draws an empty bar; a range of 0 to 0 would make it a second activity bar.
    pbProgresso->setRange(0, 1);
    pbProgresso->setValue(0);
    relogio_.setInterval(intervaloDoRelogio);
    connect(&relogio_, &QTimer::timeout, this, &BarraDeAndamento::tique);
}

int BarraDeAndamento::alturaPara(int largura) const
{
    if (lbSituacao->text().isEmpty())
        return alturaDeUmaLinha;
    // The label measures with the font it has now, so a change of font must come before the text
    // whose height is asked for.
    return std::max(alturaDeUmaLinha, lbSituacao->heightForWidth(larguraDoTexto(largura)));
}

void BarraDeAndamento::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    const int h = height();
    // The label takes the row's whole height for its wrapped lines, while both bars stay beside
    // the first line.
    lbSituacao->setGeometry(0, 0, larguraDoTexto(width()), h);
    pbAtividade->setGeometry(width() - larguraDaBarra - espaco - larguraDaAtividade, 0, larguraDaAtividade,
                             alturaDeUmaLinha);
    pbProgresso->setGeometry(width() - larguraDaBarra, 0, larguraDaBarra, alturaDeUmaLinha);
}

void BarraDeAndamento::limpar()
{
    relogio_.stop();
    pbAtividade->hide();
    desfecho_ = Desfecho::nenhum;
    andamento_ = Andamento();
    pbProgresso->setRange(0, 1);
    pbProgresso->setValue(0);
    // The outcome's colour and bold type are undone here, or the next run's text would inherit
    // them.
    lbSituacao->setPalette(palette());
    lbSituacao->setFont(font());
    mostrarTexto(QString());
}

void BarraDeAndamento::iniciar(const QString& banco, bool ensaio)
{
    limpar();
    ensaio_ = ensaio;
    // This has to follow limpar, which replaces andamento_ with an empty one.
    andamento_.iniciar(TemposDosPassos::doBanco(banco));
    // Reset before the first text is built, or a closing note asked for in an earlier run would
    // show again.
    fecharAoFimDoPasso_ = false;
    pbAtividade->show();
    relogio_.start();
    mostrarAndamento();
}

void BarraDeAndamento::marcarPassos(int feitos, bool umEmAndamento)
{
    // Two units a step leave room for the half: with 5 steps the range is 0 to 10, and 2 done with
    // the third under way give 2 * 2 + 1 = 5. The minimum of one step keeps a run without steps
    // from getting the range 0 to 0, which Qt draws as a busy bar.
    pbProgresso->setRange(0, 2 * std::max(andamento_.passos(), 1));
    pbProgresso->setValue(2 * feitos + (umEmAndamento ? 1 : 0));
}

void BarraDeAndamento::progresso(const Progresso& p)
{
    andamento_.progresso(p);
    // The text first: whoever watches the bar reads the text that goes with it.
    mostrarAndamento();
    marcarPassos(andamento_.concluidos(), !p.concluido);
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
    if (ensaio_)
        texto = QStringLiteral("Ensaio numa cópia · ") + texto;
    if (fecharAoFimDoPasso_)
        texto += QStringLiteral(" · a janela fecha ao fim deste passo");
    mostrarTexto(texto);
}

void BarraDeAndamento::mostrarTexto(const QString& texto)
{
    lbSituacao->setText(texto);
    lbSituacao->setToolTip(texto);
    // The row does not resize itself: the signal asks its owner to lay it out again. It is sent
    // only when the height differs, so a tick that merely changes the time causes no new layout.
    if (alturaPara(width()) != height())
        emit alturaMudou();
}

void BarraDeAndamento::terminar(std::optional<Atualizador::Fim> fim, std::exception_ptr falha,
                                const QString& ultimaLinha)
{
    // The clock stops before the outcome is shown, since a later tick would write the running text
    // over it.
    relogio_.stop();
    pbAtividade->hide();
    // An empty fim compares unequal to both values, so a run ended by an error counts as falha, as
    // do passoFalhou and semConexao.
    mostrarDesfecho(fim == Atualizador::Fim::atualizado     ? Desfecho::sucesso
                    : fim == Atualizador::Fim::interrompido ? Desfecho::interrompido
                                                            : Desfecho::falha,
                    ensaio_ ? desfechoDoEnsaio(fim, falha) : desfechoDaAtualizacao(fim, falha, ultimaLinha));
    // Success fills the bar even when there was nothing to do: with 0 steps the range is 0 to 2
    // and the value 2 * 1. Other ends leave it at the steps done, without the half of the one that
    // was cut off.
    marcarPassos(fim == Atualizador::Fim::atualizado ? std::max(andamento_.passos(), 1) : andamento_.concluidos(), false);
}

// A rehearsal changed nothing, whatever its run on the copy met.
QString BarraDeAndamento::desfechoDoEnsaio(std::optional<Atualizador::Fim> fim, std::exception_ptr falha) const
{
    const QString nadaMudou = QStringLiteral("; o banco de dados não foi alterado.");
    const auto& ultimo = andamento_.ultimo();
    if (fim == Atualizador::Fim::atualizado)
        return QStringLiteral("Ensaio: a atualização chegaria à versão %1 sem erros").arg(Atualizador::versaoMaisAlta)
            + nadaMudou;
    if (fim == Atualizador::Fim::interrompido)
        return QStringLiteral("Ensaio interrompido a pedido") + nadaMudou;
    if (fim == Atualizador::Fim::semConexao)
        return QStringLiteral("Ensaio: a conexão com a cópia não foi estabelecida") + nadaMudou;
    // Only when no step was reported does this error mean that the rehearsal did not take place;
    // after a step, the texts below place the stop by version.
    if (outrosUsamOBanco(falha) && !ultimo)
        return QStringLiteral("Ensaio não feito: outro programa usa o banco de dados") + nadaMudou;
    if (ultimo && !ultimo->concluido)
        return QStringLiteral("Ensaio: a atualização pararia na versão %1 com um erro").arg(ultimo->versao) + nadaMudou;
    if (ultimo && ultimo->passo == ultimo->passos)
        return QStringLiteral("Ensaio: a atualização terminaria com um erro depois do último passo") + nadaMudou;
    // The last reported step was completed and others remained, so the stop lies before the next
    // version: after 41 the text names 42.
    if (ultimo)
        return QStringLiteral("Ensaio: a atualização pararia antes da versão %1 com um erro").arg(ultimo->versao + 1)
            + nadaMudou;
    return QStringLiteral("Ensaio: terminou com um erro antes do primeiro passo") + nadaMudou;
}

QString BarraDeAndamento::desfechoDaAtualizacao(std::optional<Atualizador::Fim> fim, std::exception_ptr falha,
                                               const QString& ultimaLinha) const
{
    const auto& ultimo = andamento_.ultimo();
    if (fim == Atualizador::Fim::atualizado)
        return QStringLiteral("Banco de dados atualizado para a versão %1.").arg(Atualizador::versaoMaisAlta);
    if (fim == Atualizador::Fim::interrompido)
        return ultimaLinha;
    if (fim == Atualizador::Fim::semConexao)
        return QStringLiteral("Conexão não estabelecida; o banco de dados não foi alterado.");
    // The same error has two meanings here: with a step already reported, the run had begun and
    // the recorded version is given; without one, nothing was changed.
    if (outrosUsamOBanco(falha))
        return ultimo ? QStringLiteral("Outro programa passou a usar o banco de dados; a atualização parou e o banco de "
                                       "dados ficou na versão %1.")
                            .arg(andamento_.versaoGravada().value_or(0))
                      : QStringLiteral("Outro programa usa o banco de dados; a atualização não começou e nada foi "
                                       "alterado.");
    // A step begun and not stamped: the database stays at the version before it.
    if (ultimo && !ultimo->concluido)
        return QStringLiteral("A atualização parou na versão %1 com um erro; o banco de dados ficou na versão %2.")
            .arg(ultimo->versao)
            .arg(ultimo->versao - 1);
    // With every step completed, the error came after the steps, and the database keeps the last
    // step's version.
    if (ultimo && ultimo->passo == ultimo->passos)
        return QStringLiteral("A atualização terminou com um erro depois do último passo; o banco de dados ficou na "
                              "versão %1.")
            .arg(ultimo->versao);
    // The run stopped between two steps: with version 41 completed, it stopped before 42 and the
    // database stays at 41.
    if (ultimo)
        return QStringLiteral("A atualização parou antes da versão %1 com um erro; o banco de dados ficou na versão %2.")
            .arg(ultimo->versao + 1)
            .arg(ultimo->versao);
    return QStringLiteral("A atualização terminou com um erro antes do primeiro passo; o banco de dados não foi "
                          "alterado.");
}

void BarraDeAndamento::mostrarDesfecho(Desfecho desfecho, const QString& texto)
{
    desfecho_ = desfecho;
    QPalette cores = palette();
    // An interrupted run keeps the normal text colour, being neither a success nor a failure.
    if (desfecho == Desfecho::sucesso || desfecho == Desfecho::falha)
        cores.setColor(QPalette::WindowText, desfecho == Desfecho::sucesso ? corDoSucesso : corDaFalha);
    lbSituacao->setPalette(cores);
    QFont fonte = font();
    fonte.setBold(true);
    // Bold type is wider and may wrap onto more lines, so it is set before mostrarTexto measures
    // the height.
    lbSituacao->setFont(fonte);
    // Nanoseconds become whole milliseconds: 2500000000 gives 2500. Both arguments go in with one
    // call, so a percent sign and digit inside texto, which may be a line of the log, is not taken
    // for a placeholder.
    mostrarTexto(QStringLiteral("%1 Duração: %2.").arg(texto, Andamento::duracaoLegivel(andamento_.decorridoNs() / 1000000)));
}
