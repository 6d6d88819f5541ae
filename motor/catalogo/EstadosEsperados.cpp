/*
 * Parses the text record into a starting shape and an ordered map of changes, and rebuilds the
 * state at any point by replaying the changes over a copy of the start. deTexto fills both,
 * daFerramenta keeps one result for the whole process, and the const methods only read it. The
 * sets of names given here decide what others compare and how far a narrow read goes.
 * lerFormaDoBanco adds the rows that the steps watch and leaves the reading to lerForma.
 */
#include "motor/catalogo/EstadosEsperados.h"

#include <QStringList>
#include <algorithm>
#include <iterator>

#include "db/firebird/Erro.h"
#include "migrations/Passos.h"
#include "motor/catalogo/AlcanceDaLeitura.h"

// The record's text, compiled from migrations/estados-esperados.txt.
extern const char textoDosEstadosEsperados[];

const EstadosEsperados& EstadosEsperados::daFerramenta()
{
    // Parsed at the first call. If deTexto throws, the static stays uninitialised and the next
    // call parses again.
    static const EstadosEsperados estados = deTexto(QString::fromUtf8(textoDosEstadosEsperados));
    return estados;
}

EstadosEsperados EstadosEsperados::deTexto(const QString& texto)
{
    EstadosEsperados e;
    // Points to the list of the last "= V.T" line, and is null before the first one and within
    // version 0. Elements of a std::map do not move, so it stays valid as other markers are added.
    std::vector<Mudanca>* atual = nullptr;
    bool inicial = false;
    int numero = 0;
    const auto invalido = [&](const QString& porque) {
        return Erro(QStringLiteral("Registro dos estados esperados inválido na linha %1: %2").arg(numero).arg(porque));
    };
    for (const QString& linha : texto.split(u'\n')) {
        ++numero;
        if (linha.isEmpty() || linha.startsWith(u'#'))
            continue;
        if (linha.startsWith(QStringLiteral("= "))) {
            const QString marco = linha.mid(2);
            if (marco == u"0") {
                inicial = true;
                atual = nullptr;
                continue;
            }
            const QStringList partes = marco.split(u'.');
            bool ok1 = false, ok2 = false;
            // "= 3.2" gives the key {3, 2}. value returns an empty text for a missing part, so "=
            // 3" ends in the error below.
            const int versao = partes.value(0).toInt(&ok1), transacao = partes.value(1).toInt(&ok2);
            if (partes.size() != 2 || !ok1 || !ok2)
                throw invalido(linha);
            inicial = false;
            // operator[] creates the entry even if no change follows, so a transaction that
            // changes nothing is still seen by transacoes.
            atual = &e.mudancas_[{versao, transacao}];
            continue;
        }
        if (inicial) {
            const qsizetype tab = linha.indexOf(u'\t');
            if (tab < 0)
                throw invalido(linha);
            e.inicial_.objetos.insert(linha.left(tab), linha.mid(tab + 1));
        } else if (atual && linha.startsWith(QStringLiteral("+ "))) {
            const qsizetype tab = linha.indexOf(u'\t');
            if (tab < 0)
                throw invalido(linha);
            // Cuts the sign off: in "+ papel|P" followed by a tab, the tab is at 9 and the seven
            // characters from 2 are the name.
            atual->push_back({linha.mid(2, tab - 2), linha.mid(tab + 1)});
        } else if (atual && linha.startsWith(QStringLiteral("- "))) {
            atual->push_back({linha.mid(2), std::nullopt});
        } else {
            throw invalido(linha);
        }
    }
    return e;
}

Forma EstadosEsperados::depois(int versao, int transacoes) const
{
    Forma f = inicial_;
    for (const auto& [marco, mudancas] : mudancas_) {
        // The map is ordered by version and then transaction, so the first marker past the goal
        // ends the replay. depois(3, 1) applies 3.1 and stops at 3.2; depois(3, 0) stops at 3.1
        // with the whole of version 2 in place.
        if (marco.first > versao || (marco.first == versao && marco.second > transacoes))
            break;
        for (const auto& [nome, descricao] : mudancas) {
            if (descricao)
                f.objetos.insert(nome, *descricao);
            else
                f.objetos.remove(nome);
        }
    }
    return f;
}

Forma EstadosEsperados::naVersao(int versao)
    const
{
    return depois(versao, transacoes(versao));
}

int EstadosEsperados::transacoes(int versao) const
{
    // The result is the highest number recorded, so transactions have to be numbered from 1
    // without a gap. A version without markers gives 0, and naVersao then returns the state before
    // it.
    int n = 0;
    for (const auto& [marco, mudancas] : mudancas_)
        if (marco.first == versao)
            n = std::max(n, marco.second);
    return n;
}

QSet<QString> EstadosEsperados::mudadosPor(int versao) const
{
    QSet<QString> nomes;
    for (const auto& [marco, mudancas] : mudancas_)
        if (marco.first == versao)
            for (const auto& mudanca : mudancas)
                nomes.insert(mudanca.first);
    return nomes;
}

QSet<QString> EstadosEsperados::tocadosPor(int versao) const
{
    QSet<QString> nomes = mudadosPor(versao);
    // The loop walks this copy because inserting into a set while iterating over it invalidates
    // the iterators.
    const QSet<QString> mudados = nomes;
    for (const QString& nome : mudados) {
        const QString dono = donoDe(nome);
        if (!dono.isEmpty())
            nomes.insert(dono);
    }
    return nomes;
}

Forma lerFormaDoBanco(TmodDatabase& modulo)
{
    return lerFormaDoBanco(modulo, AlcanceDaLeitura());
}

Forma lerFormaDoBanco(TmodDatabase& modulo, const AlcanceDaLeitura& alcance)
{
    // Gathered once from the steps of all versions; lerForma leaves out the rows beyond the scope
    // it is given.
    static const std::vector<LinhasVigiadas> linhas = [] {
        std::vector<LinhasVigiadas> v;
        for (int versao = 1; versao <= versaoMaisAlta; ++versao)
            std::ranges::copy(passoDaVersao(versao).linhas, std::back_inserter(v));
        return v;
    }();
    return lerForma(modulo, linhas, alcance);
}

const QSet<QString>& nomesDosObjetosDosPassos()
{
    static const QSet<QString> nomes = [] {
        const EstadosEsperados& estados = EstadosEsperados::daFerramenta();
        QSet<QString> n;
        // Field 1 is the part after the kind: "indice|I" gives I, and "coluna|T|C" gives T, so a
        // changed column brings in the name of its table.
        for (int v = 1; v <= versaoMaisAlta; ++v)
            for (const QString& nome : estados.mudadosPor(v))
                n.insert(nome.section(u'|', 1, 1));
        return n;
    }();
    return nomes;
}
