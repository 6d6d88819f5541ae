/*
 * Compares a shape read from a database with the recorded shape of a version, and turns what
 * differs into an error, a list or a report. conferirPassosPendentes looks ahead over the steps
 * after the stored version, at their objects and their files, and throws once with all it found.
 * diferencasDoPasso and alcanceDoPasso rest on the same set of names, so a narrow read made with
 * the second holds what the first compares. verificar compares the whole shape and sorts what the
 * record lacks into differences and additions. All of them take the record from the one shared
 * object that daFerramenta returns.
 */
#include "motor/catalogo/Conferencia.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <sys/stat.h>

#include "db/firebird/Erro.h"
#include "db/firebird/ScriptParser.h"
#include "migrations/Passos.h"
#include "migrations/ArquivoAtualizacao.h"
#include "motor/catalogo/EstadosEsperados.h"

namespace {

// What is wrong with an update script file a pending step reads, or nothing:
// the file run as a script must split into statements; either kind must hold
// one.
QString problemaDoArquivo(const QString& caminho, Tipo tipo)
{
    // stat takes bytes, hence the encoded name. It follows symbolic links, so a link to a regular
    // file is read and checked like the file itself.
    const QByteArray local = QFile::encodeName(caminho);
    struct stat info {};
    if (::stat(local.constData(), &info) != 0)
        return QStringLiteral("o arquivo de atualização \"%1\" não existe").arg(caminho);
    // A pipe or a device cannot be read ahead without taking what the step reads.
    if (!S_ISREG(info.st_mode))
        return QString();
    QString texto;
    try {
        texto = lerArquivoAtualizacao(caminho);
    } catch (const Erro& e) {
        return QStringLiteral("o arquivo de atualização \"%1\" não pode ser lido: %2").arg(caminho, e.textoCompleto());
    }
    const ScriptDividido dividido = dividirScript(texto, u'^');
    if (dividido.falha && tipo == Tipo::arquivoScript)
        return QStringLiteral("o arquivo de atualização \"%1\" não pode ser executado: %2")
            .arg(caminho, descreverFalha(*dividido.falha, texto));
    // Emptiness is judged only after a split that succeeded. An arquivoSql file that does not
    // split passes without a complaint, since for that kind a failed split is no problem in
    // itself.
    if (!dividido.falha && dividido.comandos.isEmpty())
        return QStringLiteral("o arquivo de atualização \"%1\" não contém nenhum comando").arg(caminho);
    return QString();
}

// The files the step reads in its transactions after the first `aplicadas`.
std::vector<std::pair<QString, Tipo>> arquivosDoPasso(const Passo& passo, int aplicadas, const QString& caminhoExe)
{
    std::vector<std::pair<QString, Tipo>> arquivos;
    // Runs parallel to passo.acoes. With aplicadas 2, a file of transaction 2 is left out and one
    // of transaction 3 is kept.
    const std::vector<int> transacoes = transacoesDasAcoes(passo);
    for (size_t i = 0; i < passo.acoes.size(); ++i) {
        const Acao& acao = passo.acoes[i];
        if (transacoes[i] > aplicadas && (acao.tipo == Tipo::arquivoSql || acao.tipo == Tipo::arquivoScript)) {
            const QString nome = QString::fromUtf8(acao.texto);
            // The folder and the name are joined with nothing between them, so caminhoExe must
            // already end in a separator.
            arquivos.emplace_back(acao.pasta == Pasta::exe ? caminhoExe + nome : nome, acao.tipo);
        }
    }
    return arquivos;
}

// Every name any step adds, changes or removes.
QSet<QString> mudadosPorAlgumPasso()
{
    // Goes over the steps from version 1, not just the pending ones, so that verificar also knows
    // a name that an earlier step removed.
    const EstadosEsperados& estados = EstadosEsperados::daFerramenta();
    QSet<QString> nomes;
    for (int v = 1; v <= versaoMaisAlta; ++v)
        nomes.unite(estados.mudadosPor(v));
    return nomes;
}

}  // namespace

void conferirPassosPendentes(const Forma& banco, int versao, int aplicadas, const QString& caminhoExe)
{
    const EstadosEsperados& estados = EstadosEsperados::daFerramenta();
    const int primeiro = versao + 1;
    // The first step's own objects are told apart by the resume; each other
    // object is named with the first later step that meets it.
    const QSet<QString> doPrimeiro = estados.mudadosPor(primeiro);
    // Versions are walked upwards and the first to touch a name keeps it. From stored version 3, a
    // name touched by steps 5 and 7 is filed under 5, while a name that step 4 itself changes is
    // left out whatever later steps do with it.
    QHash<QString, int> passoQueEncontra;
    for (int v = primeiro + 1; v <= versaoMaisAlta; ++v)
        for (const QString& nome : estados.tocadosPor(v))
            if (!doPrimeiro.contains(nome) && !passoQueEncontra.contains(nome))
                passoQueEncontra.insert(nome, v);
    const QSet<QString> nomes(passoQueEncontra.keyBegin(), passoQueEncontra.keyEnd());

    QStringList problemas;
    // The comparison is with the stored version, since none of these later steps has run. nomes
    // holds the keys of passoQueEncontra, so each difference finds its step there, and the message
    // names that step rather than the stored version.
    for (const Diferenca& d : diferencas(banco, estados.naVersao(versao), nomes))
        problemas << QStringLiteral("versão %1: %2").arg(passoQueEncontra.value(d.nome)).arg(d.texto());
    // Only the first pending step can be partly in the database, so only its finished transactions
    // are skipped; the later steps count from 0.
    for (int v = primeiro; v <= versaoMaisAlta; ++v)
        for (const auto& [arquivo, tipo] : arquivosDoPasso(passoDaVersao(v), v == primeiro ? aplicadas : 0, caminhoExe))
            if (const QString problema = problemaDoArquivo(arquivo, tipo); !problema.isEmpty())
                problemas << QStringLiteral("versão %1: %2").arg(v).arg(problema);
    if (problemas.isEmpty())
        return;
    throw Erro(QStringLiteral("O banco de dados ou os arquivos de atualização não estão como os passos pendentes "
                              "esperam, e nada foi alterado:\n- %1\n"
                              "Corrija cada item e execute de novo: um objeto da instalação com o nome de um objeto "
                              "da atualização deve ser renomeado ou removido, um objeto alterado à mão deve voltar a "
                              "ser como era, e um arquivo de atualização deve ser restaurado da instalação da "
                              "ferramenta.")
                   .arg(problemas.join(QStringLiteral("\n- "))));
}

// Compares with what the step leaves, where conferirPassosPendentes compares with what comes
// before it.
std::vector<Diferenca> diferencasDoPasso(const Forma& banco, int versao)
{
    const EstadosEsperados& estados = EstadosEsperados::daFerramenta();
    return diferencas(banco, estados.naVersao(versao), estados.tocadosPor(versao));
}

AlcanceDaLeitura alcanceDoPasso(int versao)
{
    // Has to be the same set that diferencasDoPasso compares: a name compared but not read would
    // look absent from the database.
    return AlcanceDaLeitura(EstadosEsperados::daFerramenta().tocadosPor(versao));
}

QString textoDoCarimboRecusado(int versao, const std::vector<Diferenca>& d)
{
    QStringList textos;
    for (const Diferenca& diferenca : d)
        textos << diferenca.texto();
    return QStringLiteral("A versão %1 não foi registrada: o banco de dados não tem tudo o que ela deixa. "
                          "Difere em: %2. Verifique se o banco foi alterado durante a atualização e execute de novo")
        .arg(QString::number(versao), textos.join(QStringLiteral("; ")));
}

Verificacao verificar(const Forma& banco, int versao)
{
    const EstadosEsperados& estados = EstadosEsperados::daFerramenta();
    const Forma esperada = estados.naVersao(versao);
    static const QSet<QString> dosPassos = mudadosPorAlgumPasso();
    // Starting from the recorded names finds what the database lacks; the loop then adds what it
    // has beyond them.
    QSet<QString> nomes(esperada.objetos.keyBegin(), esperada.objetos.keyEnd());
    QStringList acrescimos;
    for (auto it = banco.objetos.cbegin(); it != banco.objetos.cend(); ++it) {
        if (esperada.objetos.contains(it.key()))
            continue;
        // A name that some step handles but this version lacks is a difference. Any other is the
        // installation's, and is listed if it has no holder or its holder is recorded: a column
        // added to a recorded table is listed, while the columns of an added table are covered by
        // the entry of the table.
        if (dosPassos.contains(it.key()))
            nomes.insert(it.key());
        else if (const QString dono = donoDe(it.key()); dono.isEmpty() || esperada.objetos.contains(dono))
            acrescimos << descreverObjeto(it.key());
    }
    Verificacao v;
    v.versao = versao;
    v.diferencas = diferencas(banco, esperada, nomes);
    v.acrescimos = acrescimos;
    return v;
}
