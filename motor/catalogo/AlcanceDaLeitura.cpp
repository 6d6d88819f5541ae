#include "motor/catalogo/AlcanceDaLeitura.h"

#include <QHash>
#include <QStringList>

namespace {

using Chave = AlcanceDaLeitura::Chave;

// The kinds of name whose second part is the object itself.
const QHash<QString, Chave>& chavesPorTipo()
{
    static const QHash<QString, Chave> chaves = {
        {QStringLiteral("tabela"), Chave::relacao},
        {QStringLiteral("coluna"), Chave::relacao},
        {QStringLiteral("chave-primaria"), Chave::relacao},
        {QStringLiteral("chave-unica"), Chave::relacao},
        {QStringLiteral("chave-estrangeira"), Chave::relacao},
        {QStringLiteral("verificacao"), Chave::relacao},
        {QStringLiteral("linha"), Chave::relacao},
        {QStringLiteral("linhas"), Chave::relacao},
        {QStringLiteral("indice"), Chave::indice},
        {QStringLiteral("restricao"), Chave::restricao},
        {QStringLiteral("gatilho"), Chave::gatilho},
        {QStringLiteral("procedimento"), Chave::procedimento},
        {QStringLiteral("gerador"), Chave::gerador},
        {QStringLiteral("excecao"), Chave::excecao},
        {QStringLiteral("dominio"), Chave::dominio},
        {QStringLiteral("papel"), Chave::papel},
        {QStringLiteral("colacao"), Chave::colacao},
    };
    return chaves;
}

// A scope with more names of one kind than this reads the whole catalog: a
// few queries over all of it cost less than one query sent for each name.
constexpr qsizetype maisNomesDeUmaEspecie = 1000;

}  // namespace

AlcanceDaLeitura::AlcanceDaLeitura(const QSet<QString>& nomes) : tudo_(false), nomes_(nomes)
{
    for (const QString& nome : nomes) {
        const QStringList partes = nome.split(u'|');
        const QString tipo = partes.value(0);
        if (tipo == u"direito" && partes.size() >= 5 && !partes[4].isEmpty()) {
            porChave_[Chave::alvoDeDireito].insert(partes[4]);
        } else if (const auto chave = chavesPorTipo().constFind(tipo);
                   chave != chavesPorTipo().cend() && partes.size() >= 2 && !partes[1].isEmpty()) {
            porChave_[*chave].insert(partes[1]);
            // Rows copied from another table are looked for there too.
            if (tipo == u"linhas" && partes.size() >= 3)
                porChave_[Chave::relacao].insert(partes[2]);
        } else {
            tudo_ = true;
        }
    }
    for (const auto& [chave, valores] : porChave_)
        if (valores.size() > maisNomesDeUmaEspecie)
            tudo_ = true;
}

QSet<QString> AlcanceDaLeitura::nomes(Chave chave) const
{
    const auto valores = porChave_.find(chave);
    return valores == porChave_.end() ? QSet<QString>() : valores->second;
}
