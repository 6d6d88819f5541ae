/*
 * Gives the worker a thread of its own: iniciar posts a run to that thread's event loop, and the
 * worker's signals come back queued, to be handled on this object's thread. A request to stop is a
 * direct call instead, since a posted one would wait until the run had returned. encerrar ends the
 * thread, which the destructor needs before it deletes the worker.
 */
#include "app/ExecucaoAtualizacao.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "app/Trabalhador.h"

ExecucaoAtualizacao::ExecucaoAtualizacao(const QString& caminhoExe,
                                         std::function<std::optional<QString>()> perguntarEndereco)
    : perguntarEndereco_(std::move(perguntarEndereco)),
      trabalhador_(new Trabalhador(caminhoExe, this, [this] { return perguntar(); }))
{
    thread_.setObjectName(QStringLiteral("atualizacao"));
    trabalhador_->moveToThread(&thread_);
    connect(trabalhador_, &Trabalhador::linhaEscrita, this, &ExecucaoAtualizacao::linha, Qt::QueuedConnection);
    connect(trabalhador_, &Trabalhador::progrediu, this, &ExecucaoAtualizacao::progresso, Qt::QueuedConnection);
    connect(trabalhador_, &Trabalhador::registroEscrito, this, &ExecucaoAtualizacao::registro, Qt::QueuedConnection);
    connect(
        trabalhador_, &Trabalhador::terminou, this,
        [this](std::optional<Atualizador::Fim> fim, std::exception_ptr erro) {
            // The state is stored before the signal goes out, because a slot may close the window,
            // which asks emAndamento first.
            emAndamento_ = false;
            ultimoFim_ = fim;
            ultimaFalha_ = erro;
            emit terminou(fim, erro);
        },
        Qt::QueuedConnection);
    thread_.start();
}

ExecucaoAtualizacao::~ExecucaoAtualizacao()
{
    encerrar();
    delete trabalhador_;
}

void ExecucaoAtualizacao::encerrar()
{
    // Nothing reaches the window any more.
    disconnect();
    trabalhador_->pararAposOPasso(true);
    encerrando_ = true;
    thread_.quit();
    // A run waiting for the server address is answered here with none
    // (the window is going away), so that it can end; its end is noted.
    while (!thread_.wait(QDeadlineTimer(20)))
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The worker may post its end just before the thread finishes, after the loop's last pass;
    // delivering it here lets the caller read ultimoFim at once.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void ExecucaoAtualizacao::iniciar(const QString& caminho, bool ensaio)
{
    emAndamento_ = true;
    // Clears the stop request of an earlier run, and does so before posting, so that a request
    // made afterwards still counts.
    trabalhador_->pararAposOPasso(false);
    QMetaObject::invokeMethod(
        trabalhador_, [trabalhador = trabalhador_, caminho, ensaio] { trabalhador->executar(caminho, ensaio); },
        Qt::QueuedConnection);
}

void ExecucaoAtualizacao::pararAposOPasso()
{
    trabalhador_->pararAposOPasso(true);
}

std::optional<QString> ExecucaoAtualizacao::perguntar()
{
    if (encerrando_)
        return std::nullopt;
    return perguntarEndereco_();
}
