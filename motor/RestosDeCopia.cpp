/*
 * Clears what an interrupted copy left behind: the backup lock is ended through the connection,
 * then the partial copies beside the database file are deleted, with a log line before each
 * action.
 */
#include "motor/RestosDeCopia.h"

#include <QDir>
#include <QFileInfo>

#include "db/DatabaseModule.h"
#include "db/SQLData.h"
#include "db/firebird/Erro.h"
#include "motor/NomeDoBanco.h"

void encerrarRestosDeCopia(TmodDatabase& modulo, const std::function<void(const QString&)>& log)
{
    // 0: normal; 1: locked for backup; 2: merging, which END BACKUP finishes.
    if (lerValor(modulo, QStringLiteral("select MON$BACKUP_STATE from MON$DATABASE")) != u"0") {
        log(QStringLiteral("Encerrando a trava de cópia de segurança deixada por uma execução interrompida..."));
        executarAParte(modulo, QStringLiteral("ALTER DATABASE END BACKUP"));
    }
    const NomeDoBanco nome = NomeDoBanco::ler(modulo.db.databaseName);
    // For a database reached through a server, the folder is not looked at from here; only the
    // lock is ended.
    if (nome.noServidor())
        return;
    const QFileInfo banco(nome.banco);
    const QDir pasta = banco.absoluteDir();
    const QString prefixo = banco.completeBaseName() + QStringLiteral("-v");
    for (const QString& parcial : pasta.entryList({QStringLiteral("*.nbk.parcial")}, QDir::Files | QDir::Hidden, QDir::Name)) {
        // Keeps other databases' copies in the same folder: for rateio.fdb,
        // rateio-v6-20261214-093012.nbk.parcial goes and outro-v6-20261214-093012.nbk.parcial
        // stays. Testing the prefix apart from the wildcard keeps a character such as [ in the
        // name from acting as a pattern.
        if (!parcial.startsWith(prefixo))
            continue;
        QFile arquivo(pasta.filePath(parcial));
        log(QStringLiteral("Removendo a cópia de segurança incompleta %1.").arg(arquivo.fileName()));
        if (!arquivo.remove())
            throw Erro(QStringLiteral("Não foi possível remover a cópia de segurança incompleta %1: %2")
                           .arg(arquivo.fileName(), arquivo.errorString()));
    }
}
