#include "motor/CopiaDeSeguranca.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

#include <cerrno>
#include <optional>
#include <vector>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "db/DatabaseModule.h"
#include "db/SQLData.h"
#include "db/SenhaBanco.h"
#include "db/firebird/Erro.h"
#include "db/firebird/Servico.h"
#include "motor/ArquivoRestrito.h"
#include "motor/NomeDoBanco.h"

namespace {

constexpr qint64 bloco = 4 * 1024 * 1024;

QString falha(const QString& motivo)
{
    return QStringLiteral("Não foi possível fazer a cópia de segurança do banco de dados; nada foi alterado. %1")
        .arg(motivo);
}

// "rateio-v6-20261214-093012.nbk" beside `banco`.
QString nomeDaCopia(const QString& pasta, const QString& banco, int versao, const QDateTime& quando)
{
    return QDir(pasta).filePath(QStringLiteral("%1-v%2-%3.nbk")
                                    .arg(QFileInfo(banco).completeBaseName())
                                    .arg(versao)
                                    .arg(quando.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
}

// The main file stays as it is while the database is locked for backup:
// changes go to a file of differences that END BACKUP merges back.
class TravaDeCopia {
public:
    explicit TravaDeCopia(TmodDatabase& modulo) : modulo_(modulo)
    {
        executarAParte(modulo_, QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
    }
    void liberar()
    {
        travado_ = false;
        executarAParte(modulo_, QStringLiteral("ALTER DATABASE END BACKUP"));
    }
    ~TravaDeCopia()
    {
        if (!travado_)
            return;
        try {
            executarAParte(modulo_, QStringLiteral("ALTER DATABASE END BACKUP"));
        } catch (const Erro&) {
            // The error that ended the copy is the one reported; a database
            // left locked is unlocked by the next run's END BACKUP.
        }
    }
    TravaDeCopia(const TravaDeCopia&) = delete;
    TravaDeCopia& operator=(const TravaDeCopia&) = delete;

private:
    TmodDatabase& modulo_;
    bool travado_ = true;
};

// `nome` is the file's path: a QFile opened on a descriptor has none.
void sincronizar(QFile& arquivo, const QString& nome)
{
    if (!arquivo.flush() || ::fsync(arquivo.handle()) != 0)
        throw Erro(falha(QStringLiteral("Não foi possível gravar %1: %2").arg(nome, arquivo.errorString())));
}

// Where the kernel cannot copy between the two files (an older kernel, some
// file systems), the bytes pass through this process.
void copiarPorAqui(QFile& origem, QFile& para, const QString& nomeDoDestino)
{
    std::vector<char> buffer(bloco);
    for (;;) {
        const qint64 n = origem.read(buffer.data(), bloco);
        if (n < 0)
            throw Erro(falha(QStringLiteral("Não foi possível ler %1: %2").arg(origem.fileName(), origem.errorString())));
        if (n == 0)
            return;
        if (para.write(buffer.data(), n) != n)
            throw Erro(falha(QStringLiteral("Não foi possível gravar %1: %2").arg(nomeDoDestino, para.errorString())));
    }
}

// The file's bytes into `para`, copied by the kernel from file to file; not
// yet on the disk.
void copiarArquivo(const QString& de, QFile& para, const QString& nomeDoDestino)
{
    QFile origem(de);
    if (!origem.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Erro(falha(QStringLiteral("Não foi possível ler %1: %2").arg(de, origem.errorString())));
    for (bool primeira = true;; primeira = false) {
        const ssize_t n = ::copy_file_range(origem.handle(), nullptr, para.handle(), nullptr, bloco, 0);
        if (n < 0 && primeira && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            return copiarPorAqui(origem, para, nomeDoDestino);
        if (n < 0)
            throw Erro(falha(QStringLiteral("Não foi possível copiar %1 para %2: %3")
                                 .arg(de, nomeDoDestino, QString::fromLocal8Bit(std::strerror(errno)))));
        if (n == 0)
            return;
    }
}

// The copy is compared with the file a block at a time: the memory the check
// takes does not grow with the database.
constexpr qint64 blocoDeConferencia = 1024 * 1024;

// The pages of the file that the cache holds are dropped: what is read next
// comes from the disk. Only clean pages go, so it follows the flush.
void esquecerDoCache(int fd)
{
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
}

// Reads up to `n` bytes, fewer only at the end of the file; -1 on error.
qint64 lerBloco(QFile& arquivo, char* destino, qint64 n)
{
    qint64 lidos = 0;
    while (lidos < n) {
        const qint64 r = arquivo.read(destino + lidos, n - lidos);
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        lidos += r;
    }
    return lidos;
}

// Whether the copy, read back from the disk, equals the file it was taken
// from; the reason when it does not.
std::optional<QString> diferencaDaCopia(const QString& original, const QString& copia)
{
    QFile a(original);
    QFile b(copia);
    if (!a.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !b.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QStringLiteral("Não foi possível ler de volta a cópia %1").arg(copia);
    if (a.size() != b.size())
        return QStringLiteral("A cópia %1 lida de volta difere do banco de dados").arg(copia);
    ::posix_fadvise(a.handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
    ::posix_fadvise(b.handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
    std::vector<char> deA(blocoDeConferencia);
    std::vector<char> deB(blocoDeConferencia);
    std::optional<QString> diferenca;
    for (;;) {
        const qint64 na = lerBloco(a, deA.data(), blocoDeConferencia);
        const qint64 nb = lerBloco(b, deB.data(), blocoDeConferencia);
        if (na < 0 || nb < 0) {
            diferenca = QStringLiteral("Não foi possível ler de volta a cópia %1").arg(copia);
            break;
        }
        if (na != nb || std::memcmp(deA.data(), deB.data(), static_cast<size_t>(na)) != 0) {
            diferenca = QStringLiteral("A cópia %1 lida de volta difere do banco de dados").arg(copia);
            break;
        }
        if (na == 0)
            break;
    }
    // The copy is not needed again soon: it leaves the cache it came through.
    esquecerDoCache(b.handle());
    return diferenca;
}

// Writes the copy to the disk, then reads it back from there.
void gravarEConferir(const QString& original, QFile& copia, const QString& caminhoDaCopia)
{
    sincronizar(copia, caminhoDaCopia);
    esquecerDoCache(copia.handle());
    if (const std::optional<QString> diferenca = diferencaDaCopia(original, caminhoDaCopia))
        throw Erro(falha(*diferenca));
}

void sincronizarPasta(const QString& pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

CopiaFeita copiarAqui(TmodDatabase& modulo, const QString& arquivo, int versao, const QDateTime& quando)
{
    const QFileInfo banco(arquivo);
    const QString pasta = banco.absolutePath();
    const QStorageInfo disco(pasta);
    // Room for the copy and for what the database writes aside meanwhile.
    const qint64 necessario = banco.size() + banco.size() / 20 + bloco;
    if (disco.isValid() && disco.bytesAvailable() < necessario)
        throw Erro(falha(QStringLiteral("Não há espaço em %1: a cópia precisa de %2 e há %3 livres.")
                             .arg(pasta, tamanhoLegivel(necessario), tamanhoLegivel(disco.bytesAvailable()))));
    const QString destino = nomeDaCopia(pasta, arquivo, versao, quando);
    const std::optional<DonoEModo> doBanco = donoEModo(banco.absoluteFilePath());
    const QString nomeParcial = destino + QStringLiteral(".parcial");
    QFile parcial;
    const int fd = criarSoParaODono(nomeParcial);
    if (fd < 0)
        throw Erro(falha(QStringLiteral("Não foi possível criar %1: %2")
                             .arg(nomeParcial, QString::fromLocal8Bit(std::strerror(errno)))));
    if (!parcial.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        QFile::remove(nomeParcial);
        throw Erro(falha(QStringLiteral("Não foi possível criar %1: %2").arg(nomeParcial, parcial.errorString())));
    }
    try {
        TravaDeCopia trava(modulo);
        copiarArquivo(banco.absoluteFilePath(), parcial, nomeParcial);
        gravarEConferir(banco.absoluteFilePath(), parcial, nomeParcial);
        // No more readable than the database, with its group.
        if (doBanco && !darGrupoEModo(parcial.handle(), *doBanco, modoDaCopia(*doBanco)))
            throw Erro(falha(QStringLiteral("Não foi possível dar a %1 as permissões do banco de dados: %2")
                                 .arg(nomeParcial, QString::fromLocal8Bit(std::strerror(errno)))));
        parcial.close();
        trava.liberar();
    } catch (...) {
        parcial.close();
        QFile::remove(nomeParcial);
        throw;
    }
    if (!QFile::rename(nomeParcial, destino))
        throw Erro(falha(QStringLiteral("Não foi possível dar à cópia o nome %1").arg(destino)));
    sincronizarPasta(pasta);
    return {destino, QFileInfo(destino).size(), false};
}

// The server copies the database beside it on its own disk; the copy is
// restored there into a scratch database, read and dropped.
CopiaFeita copiarNoServidor(TmodDatabase& modulo, const NomeDoBanco& nome, int versao, const QDateTime& quando)
{
    const QString arquivoNoServidor = lerValor(modulo, QStringLiteral("select MON$DATABASE_NAME from MON$DATABASE"));
    const qint64 bytes = lerValor(modulo, QStringLiteral("select MON$PAGES from MON$DATABASE")).toLongLong()
                       * modulo.db.tamanhoDaPagina();
    const QString pasta = QFileInfo(arquivoNoServidor).path();
    const QString destino = nomeDaCopia(pasta, arquivoNoServidor, versao, quando);
    const QString conferencia = destino + QStringLiteral(".conferencia.fdb");
    const QString senha = senhaDoBanco();
    try {
        Servico servico(nome.gerenciadorDeServicos(), QStringLiteral("SYSDBA"), senha);
        servico.copiarComNbackup(nome.banco, destino);
        servico.restaurarComNbackup(destino, conferencia);
    } catch (const Erro& e) {
        throw Erro(falha(QStringLiteral("O servidor respondeu: %1").arg(e.textoCompleto())));
    }
    Connection lida;
    lida.databaseName = (nome.noServidor() ? nome.servidor + (nome.servidor.contains(QStringLiteral("://")) ? u'/' : u':')
                                           : QString())
                      + conferencia;
    lida.params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + senha,
                   QStringLiteral("lc_ctype=ISO8859_1")};
    try {
        lida.open();
        const qint64 paginas = lida.paginasEmUso();
        lida.dropDatabase();
        if (paginas <= 0)
            throw Erro(QStringLiteral("a cópia restaurada está vazia"));
    } catch (const Erro& e) {
        throw Erro(falha(QStringLiteral("A cópia %1 no servidor não pôde ser lida de volta: %2")
                             .arg(destino, e.textoCompleto())));
    }
    return {destino, bytes, true};
}

}  // namespace

void conferirQueOArquivoTemTodasAsPaginas(TmodDatabase& modulo)
{
    // The server counts the file's pages (MON$PAGES) from its size.
    const qint64 noArquivo = lerValor(modulo, QStringLiteral("select MON$PAGES from MON$DATABASE")).toLongLong();
    const qint64 emUso = modulo.db.paginasEmUso();
    if (emUso > noArquivo)
        throw Erro(QStringLiteral("O arquivo do banco de dados está danificado: tem %1 páginas, e o banco conta %2 em "
                                  "uso; nada foi alterado. Restaure uma cópia anterior do banco")
                       .arg(noArquivo)
                       .arg(emUso));
}

QString tamanhoLegivel(qint64 bytes)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

CopiaFeita fazerCopiaDeSeguranca(TmodDatabase& modulo, int versao, const QDateTime& quando)
{
    const NomeDoBanco nome = NomeDoBanco::ler(modulo.db.databaseName);
    if (!nome.noServidor() && QFileInfo(nome.banco).isReadable())
        return copiarAqui(modulo, nome.banco, versao, quando);
    return copiarNoServidor(modulo, nome, versao, quando);
}
