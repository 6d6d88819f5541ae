/*
 * Settles in which character set the installation's texts are read when a step converts them. A
 * row of type emOutroConjunto holds an alternative text for the row just before it, with
 * placeholders naming columns; each is replaced by that column's character set as found in the
 * catalogue. A column in NONE says nothing about its texts, so the configuration file must name
 * the set. The check over the pending steps reports a missing or invalid setting up front, and the
 * other functions build the texts for one row or for all pending versions.
 */
#include "motor/instalacao/ConjuntosDosTextos.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>
#include <map>

#include "db/Configuracao.h"
#include "db/SQLData.h"
#include "db/firebird/Erro.h"
#include "db/firebird/Transaction.h"
#include "migrations/Passos.h"
#include "db/Instalacao.h"

namespace {

const QString chave = QStringLiteral("ConjuntoDosTextos");
const QString conjuntoDoRegistro = QStringLiteral("ISO8859_1");
const QString semConjunto = QStringLiteral("NONE");

const QRegularExpression& nomeDeColuna()
{
    // In {CLIENTE.NOME}, group 1 is CLIENTE, group 2 is NOME, and group 0 is the whole placeholder
    // with its braces. The expression is compiled once, on first use.
    static const QRegularExpression re(QStringLiteral(R"(\{([A-Z0-9_$]+)\.([A-Z0-9_$]+)\})"));
    return re;
}

std::optional<QString> conjuntoDaConfiguracao()
{
    // The file is read again on each call. An empty optional means that no set was configured,
    // which callers treat differently from an invalid one.
    return Configuracao::ler(instalacao::arquivoDeConfiguracao()).valor(QStringLiteral("BANCO"), chave);
}

QStringList linhas(TmodDatabase& modulo, Transaction& t, const QString& consulta)
{
    QStringList lidas;
    auto sql = CriarSQL(modulo, consulta, &t);
    // Only the first field of each row is kept. It is trimmed because catalogue names can come
    // padded with spaces, which would break the comparisons made with them.
    for (sql->ExecQuery(); !sql->Eof(); sql->Next())
        lidas << sql->statement().fieldAt(0).asString().trimmed();
    sql->Liberar();
    return lidas;
}

// The column's character set, or nothing when the table has no such column.
QString conjuntoDaColuna(TmodDatabase& modulo, Transaction& t, const QString& tabela, const QString& coluna)
{
    // A missing column yields no row, and value(0) on the empty list then gives an empty string. A
    // column with no character set id counts as id 0, which is NONE.
    return linhas(modulo, t,
                  QStringLiteral("select cs.RDB$CHARACTER_SET_NAME from RDB$RELATION_FIELDS rf"
                                 " join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
                                 " join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = coalesce(f.RDB$CHARACTER_SET_ID, 0)"
                                 " where rf.RDB$RELATION_NAME = %1 and rf.RDB$FIELD_NAME = %2")
                      .arg(literal(tabela), literal(coluna)))
        .value(0);
}

// The columns, "TABELA.COLUNA", that the emOutroConjunto rows of `passo` name.
QStringList colunasDoPasso(const Passo& passo)
{
    QStringList colunas;
    for (const Acao& acao : passo.acoes) {
        if (acao.tipo != Tipo::emOutroConjunto)
            continue;
        // A column named several times in the step is kept once, in the order first met, so the
        // error message does not repeat it.
        for (const auto& m : nomeDeColuna().globalMatch(QString::fromUtf8(acao.texto)))
            if (const QString c = m.captured(1) + u'.' + m.captured(2); !colunas.contains(c))
                colunas << c;
    }
    return colunas;
}

}  // namespace

void conferirConjuntosDosTextos(TmodDatabase& modulo, int versao)
{
    Transaction& t = CriarTransacao(modulo);
    const auto fim = qScopeGuard([&] {
        if (t.active())
            DesfazerTransacao(modulo, t);
    });
    const std::optional<QString> configurado = conjuntoDaConfiguracao();
    if (configurado) {
        QStringList conhecidos = linhas(modulo, t,
                                        QStringLiteral("select RDB$CHARACTER_SET_NAME from RDB$CHARACTER_SETS"
                                                       " where RDB$CHARACTER_SET_NAME not in ('NONE', 'OCTETS')"
                                                       " order by RDB$CHARACTER_SET_NAME"));
        // A configured value is checked even when no pending column needs it. The comparison is
        // case-sensitive, and NONE and OCTETS are refused because they do not tell how to read the
        // bytes as text.
        if (!conhecidos.contains(*configurado))
            throw Erro(QStringLiteral("O arquivo de configuração %1 dá à chave %2 (seção BANCO) o valor \"%3\", que "
                                      "não é um conjunto de caracteres do Firebird, e nada foi alterado. Escreva o "
                                      "nome, em maiúsculas, do conjunto em que a aplicação gravou os textos, um "
                                      "destes: %4.")
                           .arg(instalacao::arquivoDeConfiguracao(), chave, *configurado,
                                conhecidos.join(QStringLiteral(", "))));
    }
    QStringList semConjuntoPorVersao;
    // From version 3 with 5 as the highest, this looks at steps 4 and 5; a database at the highest
    // version has nothing to look at.
    for (int v = versao + 1; v <= versaoMaisAlta; ++v) {
        QStringList colunas;
        // A column that does not exist yet gives an empty name, not NONE, and so is not listed.
        for (const QString& c : colunasDoPasso(passoDaVersao(v)))
            if (conjuntoDaColuna(modulo, t, c.section(u'.', 0, 0), c.section(u'.', 1)) == semConjunto)
                colunas << c;
        if (!colunas.isEmpty())
            semConjuntoPorVersao << QStringLiteral("versão %1: %2").arg(v).arg(colunas.join(QStringLiteral(", ")));
    }
    ConfirmarTransacao(modulo, t);
    // One configured set is enough for all the listed columns, as it stands in for NONE wherever
    // that is found.
    if (semConjuntoPorVersao.isEmpty() || configurado)
        return;
    throw Erro(QStringLiteral("Os textos destas colunas estão no conjunto de caracteres NONE, que não diz em que "
                              "conjunto foram gravados, e os passos pendentes os convertem para UTF8; nada foi "
                              "alterado:\n- %1\n"
                              "Informe o conjunto em que a aplicação gravou esses textos no arquivo de configuração "
                              "%2, seção [BANCO], chave %3 (por exemplo %3=WIN1252 para textos gravados pelo Windows "
                              "em português, ou %3=ISO8859_1), e execute de novo.")
                   .arg(semConjuntoPorVersao.join(QStringLiteral("\n- ")), instalacao::arquivoDeConfiguracao(), chave));
}

QString textoNoConjuntoDaInstalacao(TmodDatabase& modulo, Transaction& transacao, const Passo& passo, std::size_t i)
{
    const QString original = QString::fromUtf8(passo.acoes[i].texto);
    // The alternative belongs to the row right before it, so a row followed by another type, or by
    // nothing, keeps its own text.
    if (i + 1 >= passo.acoes.size() || passo.acoes[i + 1].tipo != Tipo::emOutroConjunto)
        return original;
    QString alternativo = QString::fromUtf8(passo.acoes[i + 1].texto);
    bool outro = false;
    std::map<QString, QString> conjuntos;
    for (const auto& m : nomeDeColuna().globalMatch(alternativo)) {
        QString conjunto = conjuntoDaColuna(modulo, transacao, m.captured(1), m.captured(2));
        // A column absent from the database is taken to be in the set the original text is written
        // for, so by itself it does not call for the alternative.
        if (conjunto.isEmpty())
            conjunto = conjuntoDoRegistro;
        if (conjunto == semConjunto) {
            const std::optional<QString> configurado = conjuntoDaConfiguracao();
            if (!configurado)
                throw Erro(QStringLiteral("A coluna %1.%2 está no conjunto de caracteres NONE e o arquivo de "
                                          "configuração não define a chave %3 (seção BANCO)")
                               .arg(m.captured(1), m.captured(2), chave));
            // The configured name replaces NONE before the comparison below, so configuring
            // ISO8859_1 still leads to the original text.
            conjunto = *configurado;
        }
        // One differing column is enough. With one in WIN1252 and another in ISO8859_1, the
        // alternative is used and both placeholders are filled in.
        outro = outro || conjunto != conjuntoDoRegistro;
        conjuntos[m.captured(0)] = conjunto;
    }
    if (!outro)
        return original;
    // The keys are whole placeholders, braces included, so a table or column name elsewhere in the
    // text is left alone. Repeated placeholders are all replaced.
    for (const auto& [nome, conjunto] : conjuntos)
        alternativo.replace(nome, conjunto);
    return alternativo;
}

std::map<std::pair<int, std::size_t>, QString> textosNoConjuntoDaInstalacao(TmodDatabase& modulo, int versao)
{
    std::map<std::pair<int, std::size_t>, QString> textos;
    Transaction& t = CriarTransacao(modulo);
    // The transaction only serves to read the catalogue, so it is undone on every way out, errors
    // included.
    const auto desfazer = qScopeGuard([&] { DesfazerTransacao(modulo, t); });
    // A negative version is treated as 0, so the steps start at version 1.
    for (int v = std::max(versao, 0) + 1; v <= versaoMaisAlta; ++v) {
        const Passo& passo = passoDaVersao(v);
        // The key holds the index of the original row, not of the alternative after it. Writing
        // the limit as i + 1 also keeps a step with no rows from wrapping below zero.
        for (std::size_t i = 0; i + 1 < passo.acoes.size(); ++i)
            if (passo.acoes[i + 1].tipo == Tipo::emOutroConjunto)
                textos[{v, i}] = textoNoConjuntoDaInstalacao(modulo, t, passo, i);
    }
    return textos;
}
