// A disk that fills up in the middle of a run, on a small tmpfs: the run ends
// with a message and an exit code, never an abort; once there is room again,
// the next run reaches the last version with every row a clean run leaves.
// Mounting needs root (the tests are skipped otherwise).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include "apoio/Apoio.h"
#include "apoio/LinhaDeComando.h"
#include "apoio/Versoes.h"

namespace {

// A tmpfs of `kb` kilobytes mounted on a folder of its own, unmounted with
// the object.
class DiscoPequeno {
public:
    explicit DiscoPequeno(int kb)
    {
        montado_ = ::mount("tmpfs", QFile::encodeName(pasta_.path()).constData(), "tmpfs", 0,
                           QStringLiteral("size=%1k").arg(kb).toUtf8().constData())
                == 0;
    }
    ~DiscoPequeno()
    {
        if (montado_)
            ::umount(QFile::encodeName(pasta_.path()).constData());
    }
    DiscoPequeno(const DiscoPequeno&) = delete;
    DiscoPequeno& operator=(const DiscoPequeno&) = delete;

    bool montado() const { return montado_; }
    QString pasta() const { return pasta_.path(); }
    bool aumentar(int kb)
    {
        return ::mount("tmpfs", QFile::encodeName(pasta_.path()).constData(), "tmpfs", MS_REMOUNT,
                       QStringLiteral("size=%1k").arg(kb).toUtf8().constData())
            == 0;
    }

private:
    QTemporaryDir pasta_;
    bool montado_ = false;
};

}  // namespace

TEST(DiscoCheio, ComMaisEspacoAProximaExecucaoChegaA28ComTodasAsLinhas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "montar um disco pequeno pede root";
    // The room left beside the copied files, at which the disk fills at
    // different points of the run. On Firebird 3's sample: while version 6
    // creates a procedure (the engine itself gives up with an exception
    // nothing can catch), while version 7 drops indexes, in version 14 (the
    // page inventory is left wrong, and a procedure written by the next run
    // would take a page still in use), while version 19 creates a table. An
    // engine whose files are larger fills elsewhere, at points of its own.
    const BancoDeTeste amostra;
    const QStringList arquivos = QDir(amostra.pasta()).entryList(QDir::Files);
    int ocupados = 0;  // kB the copies take on the tmpfs, a whole page each
    for (const QString& nome : arquivos)
        ocupados += static_cast<int>((QFileInfo(QDir(amostra.pasta()).filePath(nome)).size() + 4095) / 4096 * 4);
    for (const int folga : {60, 284, 604, 732}) {
        const int kb = ocupados + folga;
        SCOPED_TRACE(std::to_string(kb) + " kB");
        DiscoPequeno disco(kb);
        ASSERT_TRUE(disco.montado());
        const QString banco = disco.pasta() + QStringLiteral("/amostra.fdb");
        for (const QString& nome : arquivos)
            ASSERT_TRUE(QFile::copy(QDir(amostra.pasta()).filePath(nome), disco.pasta() + u'/' + nome));

        const Saida cheio = rodarCli({QStringLiteral("--sem-copia"), banco}, {.pasta = disco.pasta()});
        EXPECT_TRUE(cheio.codigo == 1 || cheio.codigo == 2) << cheio.codigo << " " << cheio.erro.toStdString();
        EXPECT_FALSE(cheio.linhas.isEmpty() && cheio.erro.isEmpty());

        ASSERT_TRUE(disco.aumentar(64 * 1024));
        const Saida depois = rodarCli({QStringLiteral("--sem-copia"), banco}, {.pasta = disco.pasta()});
        ASSERT_EQ(depois.codigo, 0) << resumo(depois);
        EXPECT_EQ(BancoDeTeste(banco).versao(), QStringLiteral("28"));
        EXPECT_EQ(diferencas(descreverLinhas(banco), referenciaDaVersaoFinal().linhas), QString());
    }
}
