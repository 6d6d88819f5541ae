/*
 * Finds, before a run, what in the installation would stand in the way of the indexes and
 * constraints that later versions drop. The expected catalog of each version is compared with that
 * of the version before it; every index or constraint that disappears is then looked up in the
 * real database for dependents or foreign keys. Those belonging to the steps are passed over, and
 * each of the others adds one message that says what to remove before running again.
 */
#include "motor/instalacao/RemocoesDosPassos.h"

#include <QSet>

#include "db/SQLData.h"
#include "migrations/Passos.h"
#include "motor/catalogo/EstadosEsperados.h"
#include "motor/catalogo/VocabularioDoCatalogo.h"
#include "motor/instalacao/NomesDaInstalacao.h"

namespace {

void planosQueNomeiam(TmodDatabase& modulo, const QString& indice, int versao, const QSet<QString>& dosPassos,
                      QStringList& impedimentos)
{
    for (const QStringList& d : lerLinhas(modulo, QStringLiteral(
             "select distinct trim(RDB$DEPENDENT_NAME), RDB$DEPENDENT_TYPE from RDB$DEPENDENCIES"
             " where RDB$DEPENDED_ON_NAME = %1 and RDB$DEPENDED_ON_TYPE = %2 order by 1")
             .arg(literal(indice), QString::number(codigoDoIndice)))) {
        // Objects the steps themselves name are skipped; only the installation's own are left for
        // its people to change.
        if (dosPassos.contains(d[0]))
            continue;
        const QString objeto = especieDoObjeto(d[1].toInt()) + u' ' + d[0];
        impedimentos << QStringLiteral("%1 nomeia no seu PLAN o índice %2, que a versão %3 remove: retire a cláusula PLAN "
                                       "de %1 (ou deixe-a sem esse índice) e execute a atualização de novo")
                            .arg(objeto, indice)
                            .arg(versao);
    }
}

void chavesQueReferenciam(TmodDatabase& modulo, const QString& chave, int versao, const QSet<QString>& dosPassos,
                          QStringList& impedimentos)
{
    // The query goes from the referenced constraint to the foreign keys pointing at it, so a
    // constraint that no key references adds nothing.
    for (const QStringList& fk : lerLinhas(modulo, QStringLiteral(
             "select trim(r.RDB$CONSTRAINT_NAME), trim(alvo.RDB$RELATION_NAME) from RDB$REF_CONSTRAINTS r"
             " join RDB$RELATION_CONSTRAINTS alvo on alvo.RDB$CONSTRAINT_NAME = r.RDB$CONST_NAME_UQ"
             " where r.RDB$CONST_NAME_UQ = %1 order by 1").arg(literal(chave)))) {
        if (dosPassos.contains(fk[0]))
            continue;
        const NomeDeRestricao fkNomeada = nomearRestricao(modulo, fk[0]);
        // A name the engine made up is no name to give anyone: the key is told by its table and columns.
        const QString comando = nomeDoMotor(fkNomeada.nome)
                                    ? QString()
                                    : QStringLiteral(" (alter table %1 drop constraint %2)").arg(fkNomeada.tabela, fkNomeada.nome);
        impedimentos << QStringLiteral("%1 referencia a chave primária de %2, que a versão %3 remove (a tabela fica sem "
                                       "chave primária): remova essa chave estrangeira%4 e execute a atualização de novo")
                            .arg(fkNomeada.descricao, fk[1])
                            .arg(versao)
                            .arg(comando);
    }
}

}  // namespace

QStringList impedimentosDasRemocoes(TmodDatabase& modulo, int versao)
{
    const QSet<QString>& passos = nomesDosObjetosDosPassos();
    QStringList impedimentos;
    const EstadosEsperados& estados = EstadosEsperados::daFerramenta();
    // A negative version counts as 0. From version 5 the first comparison is 5 against 6, and at
    // versaoMaisAlta the loop does not run and the list is empty.
    for (int v = std::max(versao, 0) + 1; v <= versaoMaisAlta; ++v) {
        const Forma depois = estados.naVersao(v);
        for (const QString& nome : estados.naVersao(v - 1).objetos.keys()) {
            // An object dropped and created again within the same version is present on both
            // sides, and so does not count as removed.
            if (depois.objetos.contains(nome))
                continue;
            // The keys hold kind and name with a bar between them: "indice|IX_A" gives "indice"
            // and "IX_A". Kinds other than these two are not looked into.
            const QString tipo = nome.section(u'|', 0, 0), objeto = nome.section(u'|', 1, 1);
            if (tipo == u"indice")
                planosQueNomeiam(modulo, objeto, v, passos, impedimentos);
            else if (tipo == u"restricao")
                chavesQueReferenciam(modulo, objeto, v, passos, impedimentos);
        }
    }
    return impedimentos;
}
