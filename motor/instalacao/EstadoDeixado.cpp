/*
 * Turns the state of an attached database into pairs of operator texts, one saying what was found
 * and one saying how to undo it. One query on MON$DATABASE feeds the list; a refusal is built from
 * both halves of a pair, a warning from the first alone. Full shutdown takes another path, since
 * there is no attachment to query: the error of the failed attach leads to the flags in the file's
 * header page, read straight from disk.
 */
#include "motor/instalacao/EstadoDeixado.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "db/DatabaseModule.h"
#include "db/SQLData.h"
#include "db/firebird/Erro.h"
#include "motor/instalacao/NomeDoBanco.h"
#include "motor/instalacao/RestosDeCopia.h"

namespace {

constexpr long bancoDesligado = 335544528L;  // isc_shutdown

// MON$DATABASE's MON$SHUTDOWN_MODE.
constexpr int desligamentoMulti = 1;
// The header page: its flags at byte 42; the shutdown bits.
constexpr qint64 posicaoDasMarcas = 42;
// Both bits have to be looked at, because full is 0x1000 without 0x80: flags with both set give
// 0x1080 under the mask, which differs from desligamentoFull.
constexpr unsigned mascaraDoDesligamento = 0x1080;
constexpr unsigned desligamentoFull = 0x1000;

QString gfix(const QString& opcao, const QString& banco)
{
    // The command is shown, not run, and SENHA is printed as that word for the operator to
    // replace. One arg call with both values fills them in a single pass, so a %1 inside the path
    // stays as it is.
    return QStringLiteral("gfix %1 -user SYSDBA -password SENHA %2").arg(opcao, banco);
}

EstadoDeixado desligadoFora(const QString& banco, const QString& modo)
{
    // Neither half ends in a full stop, because textoDaRecusa and textoDoAviso go on with their
    // own endings.
    return {QStringLiteral("O banco de dados %1 foi desligado fora do atualizador (gfix -shut %2): %3")
                .arg(banco, modo,
                     modo == u"full" ? QStringLiteral("ninguém se conecta a ele, nem o atualizador")
                                     : QStringLiteral("só o SYSDBA e o dono se conectam a ele")),
            QStringLiteral("Quando a manutenção que o desligou terminar, coloque-o de volta em uso com %1")
                .arg(gfix(QStringLiteral("-online"), banco))};
}

const QString travado = QStringLiteral(
    "O banco de dados %1 está travado para cópia de segurança por outro programa (ALTER DATABASE BEGIN BACKUP ou "
    "nbackup -L, e cada mudança vai para o arquivo de diferenças ao lado dele): uma cópia de segurança do administrador "
    "pode estar em andamento, e o atualizador não a encerra");

EstadoDeixado travadoPorOutro(const QString& banco)
{
    return {travado.arg(banco),
            QStringLiteral("Quando a cópia do administrador terminar, encerre a trava com ALTER DATABASE END BACKUP "
                           "(no isql, como SYSDBA) ou nbackup -N -user SYSDBA -password SENHA %1")
                .arg(banco)};
}

// Through a server the tool cannot see the mark its own copy leaves beside
// the file (motor/instalacao/RestosDeCopia.h): every lock is told as another program's,
// and what to do says how to end one that a rehearsal of the tool left.
EstadoDeixado travadoVistoPeloServidor(const QString& banco)
{
    return {travado.arg(banco)
                + QStringLiteral(" (através do servidor, o atualizador não vê a marca que a sua própria cópia deixa ao "
                                 "lado do arquivo do banco, e por isso não encerra trava nenhuma)"),
            QStringLiteral("Quando a cópia do administrador terminar (ou já, se nenhuma está em andamento e a trava é a "
                           "de um ensaio ou de uma atualização interrompidos), encerre a trava com ALTER DATABASE END "
                           "BACKUP no isql conectado a %1 como SYSDBA, ou com nbackup -N no computador do servidor")
                .arg(banco)};
}

}  // namespace

std::vector<EstadoDeixado> estadosDeixados(TmodDatabase& modulo, const QString& banco)
{
    // The order of the checks below matters: recusarEstadosDeixados reports only the first entry,
    // so a backup lock comes before shutdown, read-only and dialect.
    std::vector<EstadoDeixado> estados;
    // The four values travel as one text and are cut at the bars: "0|1|0|3" means no lock, multi
    // shutdown, writable and dialect 3, and gives a single entry.
    const QStringList mon =
        lerValor(modulo, QStringLiteral("select MON$BACKUP_STATE || '|' || MON$SHUTDOWN_MODE || '|' || MON$READ_ONLY "
                                        "|| '|' || MON$SQL_DIALECT from MON$DATABASE"))
            .split(u'|');
    // 0: normal; 1: locked for backup; 2: merging, which END BACKUP finishes.
    if (mon.value(0) != u"0" && !travaDeCopiaDeixadaPeloAtualizador(modulo))
        estados.push_back(NomeDoBanco::ler(banco).noServidor() ? travadoVistoPeloServidor(banco) : travadoPorOutro(banco));
    // Single shutdown adds no entry, as it is the mode a run itself sets.
    if (mon.value(1).toInt() == desligamentoMulti)
        estados.push_back(desligadoFora(banco, QStringLiteral("multi")));
    if (mon.value(2) == u"1")
        estados.push_back({QStringLiteral("O banco de dados %1 está em modo somente leitura, posto fora do atualizador")
                               .arg(banco),
                           QStringLiteral("Para que ele possa ser atualizado, passe-o a leitura e gravação com %1")
                               .arg(gfix(QStringLiteral("-mode read_write"), banco))});
    if (mon.value(3) == u"1")
        estados.push_back(
            {QStringLiteral("O banco de dados %1 usa o dialeto SQL 1, e os passos da atualização são escritos para o "
                            "dialeto 3")
                 .arg(banco),
             QStringLiteral("Faça uma cópia de segurança, confira com quem mantém a instalação que os programas dela "
                            "funcionam no dialeto 3, passe o banco a ele com %1")
                 .arg(gfix(QStringLiteral("-sql_dialect 3"), banco))});
    return estados;
}

QString textoDaRecusa(const EstadoDeixado& estado)
{
    return QStringLiteral("%1; nada foi alterado. %2 e execute de novo").arg(estado.oQue, estado.comoDesfazer);
}

QString textoDoAviso(const EstadoDeixado& estado)
{
    return QStringLiteral("Aviso: %1; não há passos a aplicar, e ele fica como está.").arg(estado.oQue);
}

void recusarEstadosDeixados(TmodDatabase& modulo, const QString& banco)
{
    const std::vector<EstadoDeixado> estados = estadosDeixados(modulo, banco);
    // With two states at once, the second is told only on a later run, after the first was undone.
    if (!estados.empty())
        throw Erro(textoDaRecusa(estados.front()));
}

void conferirDesligamentoCompleto(const Erro& erro, const QString& banco)
{
    // Returning, here and below, means that full shutdown could not be established, and the caller
    // goes on with the error it already has.
    if (std::ranges::find(erro.codigos(), bancoDesligado) == erro.codigos().end())
        return;
    const NomeDoBanco nome = NomeDoBanco::ler(banco);
    if (nome.noServidor())
        return;
    QFile arquivo(nome.banco);
    if (!arquivo.open(QIODevice::ReadOnly) || !arquivo.seek(posicaoDasMarcas))
        return;
    const QByteArray bytes = arquivo.read(2);
    if (bytes.size() != 2)
        return;
    // The low byte comes first: bytes 00 10 give 0x1000, which is full, and bytes 80 10 give
    // 0x1080, which is not. Going through unsigned char keeps a byte of 0x80 or more from widening
    // to a negative number where char is signed.
    const unsigned marcas = static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned>(static_cast<unsigned char>(bytes[1])) << 8);
    if ((marcas & mascaraDoDesligamento) == desligamentoFull)
        throw Erro(textoDaRecusa(desligadoFora(banco, QStringLiteral("full"))), erro.codigos(), erro.sqlState());
}
