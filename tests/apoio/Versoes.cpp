/*
 * Cuts expected lines out of one recorded log and hands out databases at a chosen version. A
 * single sample database moves up one step at a time, a copy of its file is kept at each version,
 * and each test receives a fresh copy of that copy. The reference for the last version comes from
 * a full run on a copy at version 0.
 */
#include "apoio/Versoes.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <stdexcept>

std::string texto(const QStringList& linhas)
{
    return linhas.join(u'\n').toStdString();
}

const QStringList& logEsperado()
{
    // Read at the first call; if that throws, the next call tries again.
    static const QStringList linhas = [] {
        QFile f(QStringLiteral(RAIZ_DO_PROJETO "/tests/esperado/log-0-a-28.txt"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("sem tests/esperado/log-0-a-28.txt");
        QStringList l = QString::fromUtf8(f.readAll()).split(u'\n');
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }();
    return linhas;
}

QString cabecalho(int versao)
{
    return QStringLiteral("Aplicando atualizações para a versão %1...").arg(versao);
}

QStringList abertura(int versao)
{
    return linhasSemPassos(versao).mid(0, 6);
}

QStringList linhasDosPassos(int desde, int ate)
{
    const QStringList& log = logEsperado();
    const qsizetype inicio = log.indexOf(cabecalho(desde));
    // The end is exclusive: steps 3 to 5 stop just before the heading of 6. The last version has
    // no next heading, so the closing line marks its end.
    const qsizetype fim = ate == Atualizador::versaoMaisAlta ? log.indexOf(QStringLiteral("--- Versão atualizada! ---"))
                                                              : log.indexOf(cabecalho(ate + 1));
    if (inicio < 0 || fim < inicio)
        throw std::runtime_error("log esperado sem os passos pedidos");
    return log.mid(inicio, fim - inicio);
}

QStringList linhasDoPassoAte(int versao, const QString& ultima, int ocorrencia)
{
    const QStringList passo = linhasDosPassos(versao, versao);
    // The count drops only on a match: with `ocorrencia` 2, the first match leaves 1 and the
    // second returns. Zero or less never matches and ends in the throw.
    for (qsizetype i = 0; i < passo.size(); ++i)
        if (passo[i] == ultima && --ocorrencia == 0)
            return passo.mid(0, i + 1);
    throw std::runtime_error("linha fora do passo: " + ultima.toStdString());
}

namespace {

// `banco` stands at `versao`, and `copias` holds the file kept for each version passed. The folder
// must outlive them, so the one instance is static.
struct Cadeia {
    QTemporaryDir pasta;
    BancoDeTeste banco;
    int versao = 0;
    std::map<int, QString> copias;

    void guardar()
    {
        const QString destino = pasta.filePath(QStringLiteral("v%1.fdb").arg(versao));
        if (!QFile::copy(banco.caminho(), destino))
            throw std::runtime_error("cópia da versão não gravada");
        copias[versao] = destino;
    }
};

QString copiaNaVersao(int versao)
{
    static Cadeia cadeia;
    if (cadeia.copias.empty())
        cadeia.guardar();
    // Asking for 5 after 3 applies only steps 4 and 5; a version already passed applies none.
    while (cadeia.versao < versao) {
        const ResultadoDaExecucao r = aplicarPassosAte(cadeia.banco, cadeia.versao + 1);
        if (r.fim != Atualizador::Fim::atualizado)
            throw std::runtime_error("a amostra não passou da versão " + std::to_string(cadeia.versao) + ": "
                                     + texto(r.linhas) + " " + r.erro.toStdString());
        ++cadeia.versao;
        cadeia.guardar();
    }
    return cadeia.copias.at(versao);
}

}  // namespace

std::unique_ptr<BancoDeTeste> bancoNaVersao(int versao)
{
    auto banco = std::make_unique<BancoDeTeste>();
    // QFile::copy does not overwrite, so the new sample's file must go first.
    QFile::remove(banco->caminho());
    if (!QFile::copy(copiaNaVersao(versao), banco->caminho()))
        throw std::runtime_error("cópia da versão não restaurada");
    QFile::setPermissions(banco->caminho(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return banco;
}

const Referencia& referenciaDaVersaoFinal()
{
    static const Referencia referencia = [] {
        // This database lasts only until the lambda returns; just its two descriptions are kept.
        const auto banco = bancoNaVersao(0);
        const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());
        if (r.fim != Atualizador::Fim::atualizado)
            throw std::runtime_error("a amostra não chegou à última versão: " + r.erro.toStdString());
        return Referencia{descreverEsquema(*banco), descreverLinhas(*banco)};
    }();
    return referencia;
}

bool interromperNaFronteira(const BancoDeTeste& banco, const QString& onde)
{
    QProcess morto;
    morto.start(caminhoExe() + QStringLiteral("interromper"), {QStringLiteral("--fronteira"), onde, banco.caminho()});
    // A run that ends by itself, because it never met the boundary, gives false, as does one not
    // finished within 120 seconds.
    return morto.waitForFinished(120000) && morto.exitStatus() == QProcess::CrashExit;
}
