#pragma once
// An attachment to a server's service manager ("host:service_mgr", or
// "service_mgr" for this machine), for work the server does on its own disk:
// nbackup's copy and restore. The attachment is released with the object.

#include <QByteArray>
#include <QString>
#include <QStringList>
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
    // The engine's full validation of `banco`, changing nothing; it needs
    // the database with no attachment. The lines it reported (none when it
    // found nothing; else its summary, then a count of each kind of error or
    // warning); an Erro when it could not read the database through.
    // With `corrigir`, the validation also sets right the page bookkeeping
    // (pages allocated to nothing are released, the page inventory made to
    // match what is in use), as `gfix -validate -full` does; it never
    // touches a record.
    QStringList validar(const QString& banco, bool corrigir = false);
    // The engine's sweep of `banco`: the record versions of transactions
    // that were rolled back without undoing their work (a process that died,
    // a write that failed) are removed, with the blobs they alone hold.
    void varrer(const QString& banco);

private:
    // Starts the action the block describes and waits until the server
    // reports it finished; an error of the action is an Erro.
    void executar(fb::BlocoDeParametros& acao, QStringList* linhas = nullptr);

    Firebird::IService* servico_ = nullptr;
};
