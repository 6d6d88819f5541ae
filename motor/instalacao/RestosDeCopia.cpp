/*
 * Finds and clears what an interrupted backup of the database left on this machine. Marks are
 * recognised by file name in the database's own folder, the lock by the engine's monitoring table,
 * and a run ends a lock only when it sees both. The lock goes first and the marks last, so a run
 * stopped in between still finds the mark that lets it end the lock.
 */
#include "motor/instalacao/RestosDeCopia.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "db/DatabaseModule.h"
#include "db/SQLData.h"
#include "db/firebird/Erro.h"
#include "motor/instalacao/NomeDoBanco.h"

namespace {

bool travado(TmodDatabase& modulo)
{
    // 0: normal; 1: locked for backup; 2: merging, which END BACKUP finishes.
    return lerValor(modulo, QStringLiteral("select MON$BACKUP_STATE from MON$DATABASE")) != u"0";
}

// The database's file on this machine, or nothing for one on a server.
QString arquivoLocal(TmodDatabase& modulo)
{
    const NomeDoBanco nome = NomeDoBanco::ler(modulo.db.databaseName);
    return nome.noServidor() ? QString() : nome.banco;
}

}  // namespace

QStringList marcasDeCopia(const QString& arquivo)
{
    const QFileInfo banco(arquivo);
    // "rateio-v6-20261214-093012.nbk.parcial", "-2" before ".nbk" in the same
    // second; "rateio-ensaio-4711.nbk.parcial" while a rehearsal copies.
    const QRegularExpression nome(QStringLiteral("^%1-(v\\d+-\\d{8}-\\d{6}(-\\d+)?|ensaio-\\d+)\\.nbk\\.parcial$")
                                      .arg(QRegularExpression::escape(banco.completeBaseName())));
    QStringList marcas;
    // The wildcard also takes in the copies of other databases in the folder. For "rateio.fdb" the
    // expression then leaves out "rateio-filial-v6-20261214-093012.nbk.parcial", since "v" or
    // "ensaio" must follow "rateio-" directly.
    for (const QString& parcial :
         banco.absoluteDir().entryList({QStringLiteral("*.nbk.parcial")}, QDir::Files | QDir::Hidden, QDir::Name))
        if (nome.match(parcial).hasMatch())
            marcas << parcial;
    return marcas;
}

bool travaDeCopiaDeixadaPeloAtualizador(TmodDatabase& modulo)
{
    const QString arquivo = arquivoLocal(modulo);
    return !arquivo.isEmpty() && travado(modulo) && !marcasDeCopia(arquivo).isEmpty();
}

void encerrarRestosDeCopia(TmodDatabase& modulo, const std::function<void(const QString&)>& log)
{
    if (travaDeCopiaDeixadaPeloAtualizador(modulo)) {
        log(QStringLiteral("Encerrando a trava de cópia de segurança deixada por uma execução interrompida..."));
        executarAParte(modulo, QStringLiteral("ALTER DATABASE END BACKUP"));
    }
    const QString arquivo = arquivoLocal(modulo);
    // The state is read again here: while the database is still locked, by another program for
    // instance, the marks stay where they are.
    if (arquivo.isEmpty() || travado(modulo))
        return;
    const QDir pasta = QFileInfo(arquivo).absoluteDir();
    for (const QString& parcial : marcasDeCopia(arquivo)) {
        QFile marca(pasta.filePath(parcial));
        log(QStringLiteral("Removendo a cópia de segurança incompleta %1.").arg(marca.fileName()));
        if (!marca.remove())
            throw Erro(QStringLiteral("Não foi possível remover a cópia de segurança incompleta %1: %2")
                           .arg(marca.fileName(), marca.errorString()));
    }
}
