#pragma once
// An attachment to a server's service manager ("host:service_mgr", or
// "service_mgr" for this machine), for work the server does on its own disk:
// nbackup's copy and restore. The attachment is released with the object.

#include <QByteArray>
#include <QString>
#include <firebird/Interface.h>

#include "db/firebird/Cliente.h"

class Servico {
public:
    Servico(const QString& gerenciador, const QString& usuario, const QString& senha);
    ~Servico();
    Servico(const Servico&) = delete;
    Servico& operator=(const Servico&) = delete;

    // A level-0 nbackup copy of the database `banco` (a path or an alias as
    // the server knows it) into `arquivo`, on the server's disk.
    void copiarComNbackup(const QString& banco, const QString& arquivo);
    // The database `banco` made anew from the nbackup copy `arquivo`.
    void restaurarComNbackup(const QString& arquivo, const QString& banco);

private:
    // Starts the action the block describes and waits until the server
    // reports it finished; an error of the action is an Erro.
    void executar(fb::BlocoDeParametros& acao);

    Firebird::IService* servico_ = nullptr;
};
