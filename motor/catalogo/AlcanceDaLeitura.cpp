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

// An IN list longer than this is more than the engine takes in one
// statement; such a scope reads the whole catalog.
constexpr qsizetype maisLongaLista = 1000;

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
        if (valores.size() > maisLongaLista)
            tudo_ = true;
}

QString AlcanceDaLeitura::filtro(std::initializer_list<std::pair<const char*, Chave>> colunas) const
{
    if (tudo_)
        return QString();
    QStringList condicoes;
    for (const auto& [coluna, chave] : colunas)
        if (const auto valores = porChave_.find(chave); valores != porChave_.end() && !valores->second.isEmpty())
            condicoes << colunaEmLista(QString::fromLatin1(coluna), valores->second);
    if (condicoes.isEmpty())
        return QString(nenhumaLinha);
    return QStringLiteral(" and (%1)").arg(condicoes.join(QStringLiteral(" or ")));
}

QString colunaEmLista(const QString& coluna, const QSet<QString>& valores)
{
    if (valores.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList literais;
    for (const QString& v : valores)
        literais << u'\'' + QString(v).replace(u'\'', QStringLiteral("''")) + u'\'';
    literais.sort();
    return QStringLiteral("%1 in (%2)").arg(coluna, literais.join(QStringLiteral(", ")));
}
