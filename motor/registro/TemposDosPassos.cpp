/*
 * Turns the record files of earlier runs into step durations and an estimate of the time left.
 * doBanco gathers the records of both folders, sorts them newest first and passes on at most
 * registrosLidos of them. ler goes through each file with at most one step open: a heading opens
 * it, and the next heading or a closing line measures it. A measure already held is not replaced,
 * so the order of the files decides which one counts.
 */
#include "motor/registro/TemposDosPassos.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>

#include "motor/registro/RegistroDaExecucao.h"

namespace {

// A record line: its time of day, then the log line.
const QRegularExpression linhaComHora(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d\\d\\d) (.*)$"));
// These texts have to match the run's log lines letter for letter; a heading worded otherwise
// would leave its step without a measure.
const QRegularExpression cabecalho(QStringLiteral("^Aplicando atualizações para a versão (\\d+)\\.\\.\\.$"));
const QString linhaFinal = QStringLiteral("--- Versão atualizada! ---");
const QString interrompida = QStringLiteral("Atualização interrompida a pedido, com o banco de dados na versão ");
const QString retomando = QStringLiteral("Retomando a versão ");
const QString erro = QStringLiteral("  Erro: ");
constexpr qint64 umDia = 24LL * 60 * 60 * 1000;

// 01:02:03.004 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 = 3723004.
qint64 milissegundos(const QRegularExpressionMatch& m)
{
    return ((m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong()) * 60 + m.captured(3).toLongLong()) * 1000
        + m.captured(4).toLongLong();
}

// A record of `base` in `pasta`, with what orders it: its start and its
// number within the same second.
struct Registro {
    QString caminho;
    QString inicio;
    int numero = 1;
};

QList<Registro> registrosEm(const QString& pasta, const QString& base, const QString& banco, bool conferirBanco)
{
    const QRegularExpression nome(QStringLiteral("^%1-(?:atualizacao|ensaio)-(\\d{8}-\\d{6})(?:-(\\d+))?\\.log$")
                                      .arg(QRegularExpression::escape(base)));
    QList<Registro> registros;
    if (pasta.isEmpty())
        return registros;
    const QDir dir(pasta);
    for (const QString& arquivo : dir.entryList({base + QStringLiteral("-*.log")}, QDir::Files)) {
        const auto m = nome.match(arquivo);
        if (!m.hasMatch())
            continue;
        const QString caminho = dir.filePath(arquivo);
        if (conferirBanco) {
            // The user's folder holds the records of every database of the
            // same name: only this one's count.
            QFile f(caminho);
            if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            f.readLine();
            if (QString::fromUtf8(f.readLine()).trimmed() != QStringLiteral("Banco de dados: %1").arg(banco))
                continue;
        }
        // A name without a number is the first of its second and counts as 1, so "-2" is newer. As
        // an int, 10 sorts above 9, which it would not as text.
        registros.append({caminho, m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt()});
    }
    return registros;
}

}  // namespace

TemposDosPassos TemposDosPassos::doBanco(const QString& banco)
{
    const RegistroDaExecucao::Lugar lugar = RegistroDaExecucao::lugar(banco);
    QList<Registro> registros = registrosEm(lugar.aoLado, lugar.base, banco, false);
    // A folder reached by both paths is read once, or each of its records could take two of the
    // places. An empty `aoLado` would make QDir mean the current folder, so that case is tested
    // apart.
    if (QDir(lugar.doUsuario).canonicalPath() != QDir(lugar.aoLado).canonicalPath() || lugar.aoLado.isEmpty())
        registros += registrosEm(lugar.doUsuario, lugar.base, banco, true);
    std::ranges::sort(registros, [](const Registro& a, const Registro& b) {
        // The start is written yyyyMMdd-HHmmss, so text order is time order.
        return std::tie(a.inicio, a.numero) > std::tie(b.inicio, b.numero);
    });
    QStringList arquivos;
    for (const Registro& r : std::as_const(registros).first(std::min<qsizetype>(registros.size(), registrosLidos)))
        arquivos << r.caminho;
    return deRegistros(arquivos);
}

TemposDosPassos TemposDosPassos::deRegistros(const QStringList& arquivos)
{
    TemposDosPassos tempos;
    for (const QString& arquivo : arquivos)
        tempos.ler(arquivo);
    return tempos;
}

void TemposDosPassos::ler(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream entrada(&f);
    entrada.setEncoding(QStringConverter::Utf8);
    struct Aberto {
        int versao = 0;
        qint64 inicio = 0;
        bool inteiro = true;
    };
    std::optional<Aberto> passo;
    qint64 dia = 0, anterior = -1;
    const auto fechar = [&](qint64 fim) {
        if (passo && passo->inteiro && !duracoes_.contains(passo->versao))
            duracoes_[passo->versao] = fim - passo->inicio;
        passo.reset();
    };
    for (QString linha; entrada.readLineInto(&linha);) {
        const auto m = linhaComHora.match(linha);
        if (!m.hasMatch())
            continue;  // the header, and the lines that follow a line break within a log line
        qint64 agora = milissegundos(m);
        // The lines carry no date, so a time lower than the one before means a new day. After
        // 23:59:59.500 (86399500), 00:00:00.250 becomes 250 + 86400000 = 86400250, and the two are
        // 750 ms apart.
        if (agora + dia < anterior)
            dia += umDia;  // the run went past midnight
        agora += dia;
        anterior = agora;
        const QString texto = m.captured(5);
        if (const auto c = cabecalho.match(texto); c.hasMatch()) {
            fechar(agora);
            passo = Aberto{c.captured(1).toInt(), agora, true};
        } else if (texto == linhaFinal || texto.startsWith(interrompida)) {
            fechar(agora);
        } else if (passo && texto.startsWith(erro)) {
            passo.reset();
        } else if (passo && texto.startsWith(retomando)) {
            // The heading of a resumed step times only the part done after the resumption, so
            // fechar closes the step without keeping a measure.
            passo->inteiro = false;
        }
    }
}

std::optional<qint64> TemposDosPassos::duracao(int versao) const
{
    const auto i = duracoes_.find(versao);
    if (i == duracoes_.end())
        return std::nullopt;
    return i->second;
}

std::optional<qint64> TemposDosPassos::restante(int versao, qint64 noPasso, int ultima) const
{
    qint64 total = 0;
    // With step 5 measured at 1000 ms and step 6 at 2000 ms, 1500 ms into step 5 leaves max(0,
    // -500) + 2000 = 2000. A `versao` above `ultima` leaves 0.
    for (int v = versao; v <= ultima; ++v) {
        const auto d = duracao(v);
        if (!d)
            return std::nullopt;
        total += v == versao ? std::max<qint64>(0, *d - noPasso) : *d;
    }
    return total;
}
