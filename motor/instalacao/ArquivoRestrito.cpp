/*
 * Reads a file's mode and group, creates private files and later widens their access through the
 * open descriptor, within limits derived from the database's mode.
 */
#include "motor/instalacao/ArquivoRestrito.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<DonoEModo> donoEModo(const QString& arquivo)
{
    struct stat s = {};
    if (::stat(QFile::encodeName(arquivo).constData(), &s) != 0)
        return std::nullopt;
    return DonoEModo{static_cast<mode_t>(s.st_mode & 07777), s.st_gid};
}

int criarSoParaODono(const QString& caminho)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // The umask can only narrow 0600; the mode is made exact all the same.
    if (::fchmod(fd, 0600) != 0) {
        // close and unlink may overwrite errno, and the caller needs the reason fchmod failed.
        const int erro = errno;
        ::close(fd);
        ::unlink(QFile::encodeName(caminho).constData());
        errno = erro;
        return -1;
    }
    return fd;
}

bool darGrupoEModo(int fd, const DonoEModo& banco, mode_t modo)
{
    struct stat s = {};
    if (::fstat(fd, &s) != 0)
        return false;
    // The uid of -1 leaves the owner alone. If the group cannot be changed, 0640 becomes 0600, so
    // the file's present group gains no access.
    if (s.st_gid != banco.grupo && ::fchown(fd, static_cast<uid_t>(-1), banco.grupo) != 0)
        modo &= ~static_cast<mode_t>(S_IRWXG);
    return ::fchmod(fd, modo) == 0;
}

mode_t modoDaCopia(const DonoEModo& banco)
{
    // The mask is 0664: a database with 0777 gives a copy with 0664.
    return banco.modo & (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH);
}

mode_t modoDoRegistro(const DonoEModo& banco)
{
    // A database with 0660 gives 0640, and one with 0600 gives 0600.
    return S_IRUSR | S_IWUSR | (banco.modo & S_IRGRP);
}
