#include "motor/CopiaDeSeguranca.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

#include <cerrno>
#include <future>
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
#include "motor/NomeDoBanco.h"
#include "motor/ValidacaoDoArquivo.h"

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

void sincronizar(QFile& arquivo)
{
    if (!arquivo.flush() || ::fsync(arquivo.handle()) != 0)
        throw Erro(falha(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo.fileName(), arquivo.errorString())));
}

// Where the kernel cannot copy between the two files (an older kernel, some
// file systems), the bytes pass through this process.
void copiarPorAqui(QFile& origem, QFile& para)
{
    std::vector<char> buffer(bloco);
    for (;;) {
        const qint64 n = origem.read(buffer.data(), bloco);
        if (n < 0)
            throw Erro(falha(QStringLiteral("Não foi possível ler %1: %2").arg(origem.fileName(), origem.errorString())));
        if (n == 0)
            return;
        if (para.write(buffer.data(), n) != n)
            throw Erro(falha(QStringLiteral("Não foi possível gravar %1: %2").arg(para.fileName(), para.errorString())));
    }
}

// The file's bytes into `para`, copied by the kernel from file to file; not
// yet on the disk.
void copiarArquivo(const QString& de, QFile& para)
{
    QFile origem(de);
    if (!origem.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Erro(falha(QStringLiteral("Não foi possível ler %1: %2").arg(de, origem.errorString())));
    for (bool primeira = true;; primeira = false) {
        const ssize_t n = ::copy_file_range(origem.handle(), nullptr, para.handle(), nullptr, bloco, 0);
        if (n < 0 && primeira && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            return copiarPorAqui(origem, para);
        if (n < 0)
            throw Erro(falha(QStringLiteral("Não foi possível copiar %1 para %2: %3")
                                 .arg(de, para.fileName(), QString::fromLocal8Bit(std::strerror(errno)))));
        if (n == 0)
            return;
    }
}

// A whole file mapped for reading; empty when it cannot be.
class Mapeado {
public:
    explicit Mapeado(const QString& caminho) : arquivo_(caminho)
    {
        if (arquivo_.open(QIODevice::ReadOnly) && arquivo_.size() > 0)
            bytes_ = arquivo_.map(0, arquivo_.size());
    }
    bool ok() const { return bytes_ != nullptr || arquivo_.size() == 0; }
    qint64 tamanho() const { return arquivo_.size(); }
    const uchar* bytes() const { return bytes_; }

private:
    QFile arquivo_;
    uchar* bytes_ = nullptr;
};

// Whether the copy read back equals the file it was taken from; the reason
// when it does not.
std::optional<QString> diferencaDaCopia(const QString& original, const QString& copia)
{
    const Mapeado a(original);
    const Mapeado b(copia);
    if (!a.ok() || !b.ok())
        return QStringLiteral("Não foi possível ler de volta a cópia %1").arg(copia);
    if (a.tamanho() != b.tamanho() || std::memcmp(a.bytes(), b.bytes(), static_cast<size_t>(a.tamanho())) != 0)
        return QStringLiteral("A cópia %1 lida de volta difere do banco de dados").arg(copia);
    return std::nullopt;
}

// Writes the copy to the disk and reads it back meanwhile: the one waits on
// the disk, the other on memory.
void gravarEConferir(const QString& original, QFile& copia)
{
    auto conferencia = std::async(std::launch::async, diferencaDaCopia, original, copia.fileName());
    try {
        sincronizar(copia);
    } catch (...) {
        conferencia.wait();
        throw;
    }
    if (const std::optional<QString> diferenca = conferencia.get())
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
    const QString destino = nomeLivre(nomeDaCopia(pasta, arquivo, versao, quando));
    QFile parcial(destino + QStringLiteral(".parcial"));
    if (!parcial.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        throw Erro(falha(QStringLiteral("Não foi possível criar %1: %2").arg(parcial.fileName(), parcial.errorString())));
    parcial.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    try {
        TravaDeCopia trava(modulo);
        copiarArquivo(banco.absoluteFilePath(), parcial);
        gravarEConferir(banco.absoluteFilePath(), parcial);
        parcial.close();
        trava.liberar();
    } catch (...) {
        parcial.close();
        parcial.remove();
        throw;
    }
    if (!parcial.rename(destino))
        throw Erro(falha(QStringLiteral("Não foi possível dar à cópia o nome %1: %2").arg(destino, parcial.errorString())));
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
