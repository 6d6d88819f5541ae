/*
 * Turns the run's progress notices into the figures and the one line of text a front end shows.
 * The last notice and two clocks, one for the run and one for the step, are the whole state, and
 * every figure is worked out from them on request. A new run has to pass through iniciar first,
 * which clears the previous run's notice.
 */
#include "motor/execucao/Andamento.h"

void Andamento::iniciar(TemposDosPassos tempos)
{
    tempos_ = std::move(tempos);
    ultimo_.reset();
    relogio_.start();
    relogioDoPasso_.invalidate();
}

void Andamento::progresso(const Progresso& p)
{
    // A stamp leaves the step clock alone; only a beginning restarts it, so restanteMs measures
    // the step under way.
    if (!p.concluido)
        relogioDoPasso_.start();
    ultimo_ = p;
}

int Andamento::concluidos() const
{
    if (!ultimo_)
        return 0;
    return ultimo_->concluido ? ultimo_->passo : ultimo_->passo - 1;
}

std::optional<int> Andamento::versaoGravada() const
{
    if (!ultimo_)
        return std::nullopt;
    // While version 7 is being applied, this gives 6.
    return ultimo_->concluido ? ultimo_->versao : ultimo_->versao - 1;
}

std::optional<qint64> Andamento::restanteMs() const
{
    if (!ultimo_)
        return std::nullopt;
    // Counts one version per step: version 9 at step 3 of 5 ends at 11.
    const int ultimaVersao = ultimo_->versao + ultimo_->passos - ultimo_->passo;
    // After the last step nothing is left to measure: no figure.
    if (ultimo_->concluido)
        return ultimo_->versao == ultimaVersao ? std::nullopt : tempos_.restante(ultimo_->versao + 1, 0, ultimaVersao);
    return tempos_.restante(ultimo_->versao, relogioDoPasso_.elapsed(), ultimaVersao);
}

QString Andamento::texto() const
{
    QString texto = ultimo_ ? QStringLiteral("Versão %1 — passo %2 de %3").arg(ultimo_->versao).arg(ultimo_->passo).arg(ultimo_->passos)
                            : QStringLiteral("Preparando a atualização");
    texto += QStringLiteral(" · %1 decorridos").arg(duracaoLegivel(decorridoNs() / 1000000));
    if (const auto restante = restanteMs())
        texto += QStringLiteral(" · cerca de %1 restantes").arg(duracaoLegivel(*restante + 999));  // a second begun counts
    return texto;
}

QString Andamento::duracaoLegivel(qint64 ms)
{
    const qint64 s = ms / 1000;
    // 3729 s gives "1:02:09".
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}
