#include "app/Trabalhador.h"

#include <QScopeGuard>

#include "motor/ensaio/Ensaio.h"

Trabalhador::Trabalhador(QString caminhoExe, QObject* contexto,
                         std::function<std::optional<QString>()> perguntarEndereco)
    : caminhoExe_(std::move(caminhoExe)), contexto_(contexto), perguntarEndereco_(std::move(perguntarEndereco))
{
}

// The one place where the window starts an update run.
void Trabalhador::executar(const QString& caminho, bool ensaio)
{
    std::optional<Atualizador::Fim> fim;
    std::exception_ptr erro;
    QString registro;  // the run's record file, however the run ended
    try {
        Ensaio ensaiador(*this, caminhoExe_);
        Atualizador atualizador(*this, caminhoExe_);
        Atualizador& executou = ensaio ? ensaiador.atualizador() : atualizador;
        const auto aoSair = qScopeGuard([&] { registro = executou.ultimoRegistro(); });
        fim = ensaio ? ensaiador.executar(caminho) : atualizador.executar(caminho);
    } catch (...) {
        erro = std::current_exception();
    }
    if (!registro.isEmpty())
        emit registroEscrito(registro);
    emit terminou(fim, erro);
}

void Trabalhador::linha(const QString& texto)
{
    emit linhaEscrita(texto);
}

void Trabalhador::progresso(const Progresso& p)
{
    emit progrediu(p);
}

std::optional<QString> Trabalhador::outroEndereco()
{
    std::optional<QString> endereco;
    QMetaObject::invokeMethod(contexto_, perguntarEndereco_, Qt::BlockingQueuedConnection, &endereco);
    return endereco;
}

// A stop asked by the window takes effect only where a step is wholly done,
// right after its version stamp, and never after the last one: the run
// ends there anyway with its final line.
bool Trabalhador::continuar(const Fronteira& fronteira)
{
    return !(parar_ && fronteira.carimbo && fronteira.versao < Atualizador::versaoMaisAlta);
}
