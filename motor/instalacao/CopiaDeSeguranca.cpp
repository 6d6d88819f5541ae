#include "motor/instalacao/CopiaDeSeguranca.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QStorageInfo>

#include <algorithm>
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
#include "motor/instalacao/ArquivoRestrito.h"
#include "motor/instalacao/NomeDoBanco.h"
#include "motor/instalacao/ValidacaoDoArquivo.h"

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

// The name of the copy, with "-2", "-3"... before ".nbk" when a copy of the
// same second is already there.
QString nomeLivre(const QString& nome)
{
    QString livre = nome;
    for (int n = 2; QFileInfo::exists(livre) || QFileInfo::exists(livre + QStringLiteral(".parcial")); ++n)
        livre = nome.chopped(4) + QStringLiteral("-%1.nbk").arg(n);
    return livre;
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

// The copy goes to the disk a stretch at a time, and each stretch, once on
// the disk, is read back while the next ones are still being written.
constexpr qint64 trecho = 32 * 1024 * 1024;

// Reads `n` bytes at `posicao`, fewer only at the end of the file; -1 on error.
qint64 lerEm(int fd, char* destino, qint64 n, qint64 posicao)
{
    qint64 lidos = 0;
    while (lidos < n) {
        const ssize_t r = ::pread(fd, destino + lidos, static_cast<size_t>(n - lidos), posicao + lidos);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        lidos += r;
    }
    return lidos;
}

// The copy read back against the file it was taken from, a block at a time.
class Conferencia {
public:
    Conferencia(const QString& original, const QString& copia)
        : a_(original), b_(copia), deA_(blocoDeConferencia), deB_(blocoDeConferencia)
    {
        if (!a_.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !b_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            diferenca_ = QStringLiteral("Não foi possível ler de volta a cópia %1").arg(copia);
        else if (a_.size() != b_.size())
            diferenca_ = QStringLiteral("A cópia %1 lida de volta difere do banco de dados").arg(copia);
    }
    ~Conferencia()
    {
        // The copy is not needed again soon: it leaves the cache it came through.
        if (b_.isOpen())
            ::posix_fadvise(b_.handle(), 0, 0, POSIX_FADV_DONTNEED);
    }
    Conferencia(const Conferencia&) = delete;
    Conferencia& operator=(const Conferencia&) = delete;

    qint64 tamanho() const { return a_.size(); }
    const std::optional<QString>& diferenca() const { return diferenca_; }

    // Compares the bytes from `inicio` to `inicio + n`.
    void conferir(qint64 inicio, qint64 n)
    {
        for (qint64 p = inicio; p < inicio + n && !diferenca_; p += blocoDeConferencia) {
            const qint64 quanto = std::min(blocoDeConferencia, inicio + n - p);
            const qint64 na = lerEm(a_.handle(), deA_.data(), quanto, p);
            const qint64 nb = lerEm(b_.handle(), deB_.data(), quanto, p);
            if (na < 0 || nb < 0)
                diferenca_ = QStringLiteral("Não foi possível ler de volta a cópia %1").arg(b_.fileName());
            else if (na != quanto || nb != quanto
                     || std::memcmp(deA_.data(), deB_.data(), static_cast<size_t>(quanto)) != 0)
                diferenca_ = QStringLiteral("A cópia %1 lida de volta difere do banco de dados").arg(b_.fileName());
        }
    }

private:
    QFile a_;
    QFile b_;
    std::vector<char> deA_;
    std::vector<char> deB_;
    std::optional<QString> diferenca_;
};

// Writes the copy to the disk and reads it back from there: each stretch is
// flushed, its pages dropped from the cache, and read back against the file
// while the kernel goes on writing the stretches after it.
void gravarEConferir(const QString& original, QFile& copia, const QString& caminhoDaCopia)
{
    const int fd = copia.handle();
    Conferencia conferencia(original, caminhoDaCopia);
    if (conferencia.diferenca())
        throw Erro(falha(*conferencia.diferenca()));
    // Where the file system cannot flush a stretch, the whole copy is
    // flushed first and read back afterwards.
    const bool porTrechos = ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0;
    if (!porTrechos) {
        sincronizar(copia, caminhoDaCopia);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    }
    for (qint64 inicio = 0; inicio < conferencia.tamanho() && !conferencia.diferenca(); inicio += trecho) {
        const qint64 n = std::min(trecho, conferencia.tamanho() - inicio);
        if (porTrechos) {
            if (::sync_file_range(fd, inicio, n,
                                  SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER)
                != 0)
                throw Erro(falha(QStringLiteral("Não foi possível gravar %1: %2")
                                     .arg(caminhoDaCopia, QString::fromLocal8Bit(std::strerror(errno)))));
            ::posix_fadvise(fd, inicio, n, POSIX_FADV_DONTNEED);
        }
        conferencia.conferir(inicio, n);
    }
    if (conferencia.diferenca())
        throw Erro(falha(*conferencia.diferenca()));
    // What the stretches' flushes leave out (the file's size, its blocks' places).
    if (porTrechos)
        sincronizar(copia, caminhoDaCopia);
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
    const QString destino = nomeLivre(nomeDaCopia(pasta, arquivo, versao, quando));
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
    const QString arquivoNoServidor = arquivoDoBanco(modulo);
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
    lida.databaseName = nome.outroBanco(conferencia);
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
    if (emUso <= noArquivo)
        return;
    // A full disk also leaves the file shorter than the pages counted in
    // use, with every page the database reads in it: the engine tells which.
    if (const std::optional<QString> defeitos = defeitosAchadosPeloMotor(modulo))
        throw Erro(QStringLiteral("O arquivo do banco de dados está danificado: tem %1 páginas, e o banco conta %2 em "
                                  "uso; a validação do Firebird achou: %3; nada foi alterado. Restaure uma cópia "
                                  "anterior do banco")
                       .arg(noArquivo)
                       .arg(emUso)
                       .arg(*defeitos));
}

QString arquivoDoBanco(TmodDatabase& modulo)
{
    return lerValor(modulo, QStringLiteral("select MON$DATABASE_NAME from MON$DATABASE"));
}

void copiarComoBanco(TmodDatabase& modulo, const QString& destino)
{
    const NomeDoBanco nome = NomeDoBanco::ler(modulo.db.databaseName);
    const QString arquivo = arquivoDoBanco(modulo);
    // A file of this machine gets the mark of the tool's own lock beside it
    // while it is locked (motor/instalacao/RestosDeCopia.h), so that a kill meanwhile
    // leaves a lock the next run ends.
    QString marca;
    if (!nome.noServidor()) {
        const QFileInfo banco(nome.banco);
        marca = banco.absoluteDir().filePath(QStringLiteral("%1-ensaio-%2.nbk.parcial")
                                                 .arg(banco.completeBaseName())
                                                 .arg(QCoreApplication::applicationPid()));
        const int fd = criarSoParaODono(marca);
        if (fd < 0)
            throw Erro(QStringLiteral("Não foi possível criar %1: %2")
                           .arg(marca, QString::fromLocal8Bit(std::strerror(errno))));
        ::close(fd);
    }
    const auto semMarca = qScopeGuard([&marca] {
        if (!marca.isEmpty())
            QFile::remove(marca);
    });
    TravaDeCopia trava(modulo);
    Servico servico(nome.gerenciadorDeServicos(), QStringLiteral("SYSDBA"), senhaDoBanco());
    servico.restaurarComNbackup(arquivo, destino);
    trava.liberar();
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
