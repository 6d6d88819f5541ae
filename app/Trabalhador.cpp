#include "app/Trabalhador.h"

Trabalhador::Trabalhador(QString caminhoExe, QObject* contexto,
                         std::function<std::optional<QString>()> perguntarEndereco)
    : caminhoExe_(std::move(caminhoExe)), contexto_(contexto), perguntarEndereco_(std::move(perguntarEndereco))
{
}

// The one place where the window starts an update run.
void Trabalhador::executar(const QString& caminho)
{
    std::optional<Atualizador::Fim> fim;
    std::exception_ptr erro;
    try {
        Atualizador atualizador(*this, caminhoExe_);
        fim = atualizador.executar(caminho);
    } catch (...) {
        erro = std::current_exception();
    }
    emit terminou(fim, erro);
}

void Trabalhador::linha(const QString& texto)
{
    emit linhaEscrita(texto);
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
