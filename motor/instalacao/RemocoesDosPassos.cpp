#include "motor/instalacao/RemocoesDosPassos.h"

#include <QSet>

#include "db/SQLData.h"
#include "migrations/Passos.h"
#include "motor/instalacao/NomesDaInstalacao.h"

namespace {

// Indexes, procedures, triggers and keys that a step makes: not the installation's.
QSet<QString> dosPassos()
{
    QSet<QString> nomes;
    for (int v = 1; v <= versaoMaisAlta; ++v)
        for (const Rastro& r : passoDaVersao(v).rastros)
            for (const Vestigio& x : r.vestigios)
                nomes.insert(QString::fromLatin1(x.nome));
    return nomes;
}

QString especieDoDependente(int tipo)
{
    switch (tipo) {
    case 1: return QStringLiteral("a visão");
    case 2: return QStringLiteral("o gatilho");
    case 5: return QStringLiteral("o procedimento");
    }
    return QStringLiteral("o objeto");
}

void planosQueNomeiam(TmodDatabase& modulo, const QString& indice, int versao, const QSet<QString>& dosPassos,
                      QStringList& impedimentos)
{
    for (const QStringList& d : lerLinhas(modulo, QStringLiteral(
             "select distinct trim(RDB$DEPENDENT_NAME), RDB$DEPENDENT_TYPE from RDB$DEPENDENCIES"
             " where RDB$DEPENDED_ON_NAME = %1 and RDB$DEPENDED_ON_TYPE = 10 order by 1").arg(literal(indice)))) {
        if (dosPassos.contains(d[0]))
            continue;
        const QString objeto = especieDoDependente(d[1].toInt()) + u' ' + d[0];
        impedimentos << QStringLiteral("%1 nomeia no seu PLAN o índice %2, que a versão %3 remove: retire a cláusula PLAN "
                                       "de %1 (ou deixe-a sem esse índice) e execute a atualização de novo")
                            .arg(objeto, indice)
                            .arg(versao);
    }
}

void chavesQueReferenciam(TmodDatabase& modulo, const QString& chave, int versao, const QSet<QString>& dosPassos,
                          QStringList& impedimentos)
{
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
    const QSet<QString> passos = dosPassos();
    QStringList impedimentos;
    for (int v = std::max(versao, 0) + 1; v <= versaoMaisAlta; ++v)
        for (const Rastro& r : passoDaVersao(v).rastros)
            for (const Vestigio& x : r.vestigios) {
                if (x.presente)
                    continue;
                const QString nome = QString::fromLatin1(x.nome);
                if (x.objeto == Objeto::indice)
                    planosQueNomeiam(modulo, nome, v, passos, impedimentos);
                else if (x.objeto == Objeto::restricao)
                    chavesQueReferenciam(modulo, nome, v, passos, impedimentos);
            }
    return impedimentos;
}
