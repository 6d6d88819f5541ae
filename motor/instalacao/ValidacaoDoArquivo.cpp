#include "motor/instalacao/ValidacaoDoArquivo.h"

#include <QStringList>

#include "db/DatabaseModule.h"
#include "db/SenhaBanco.h"
#include "db/firebird/Erro.h"
#include "db/firebird/Servico.h"
#include "motor/instalacao/NomeDoBanco.h"

namespace {

// The validation's lines, with the database to itself meanwhile. With
// `corrigir`, the validation sets the page bookkeeping right and a sweep then
// removes the record versions of the transaction the failed write rolled back.
QStringList validar(TmodDatabase& modulo, bool corrigir)
{
    const NomeDoBanco nome = NomeDoBanco::ler(modulo.db.databaseName);
    modulo.db.close();
    QStringList linhas;
    std::optional<Erro> falha;
    try {
        Servico servico(nome.gerenciadorDeServicos(), QStringLiteral("SYSDBA"), senhaDoBanco());
        for (const QString& linha : servico.validar(nome.banco, corrigir))
            if (!linha.isEmpty() && linha != u"Summary of validation errors")
                linhas << linha;
        // An attachment of its own: the first stays busy with the validation
        // for a while after its report.
        if (corrigir)
            Servico(nome.gerenciadorDeServicos(), QStringLiteral("SYSDBA"), senhaDoBanco()).varrer(nome.banco);
    } catch (const Erro& e) {
        falha = e;
    }
    modulo.db.open();
    if (falha)
        throw *falha;
    return linhas;
}

}  // namespace

std::optional<QString> defeitosAchadosPeloMotor(TmodDatabase& modulo)
{
    try {
        // Warnings (pages the full disk left allocated to nothing) are no defect.
        QStringList erros;
        for (const QString& linha : validar(modulo, false))
            if (!linha.contains(QStringLiteral("warnings")))
                erros << linha;
        if (!erros.isEmpty())
            return erros.join(QStringLiteral("; "));
        return std::nullopt;
    } catch (const Erro& e) {
        return e.textoCompleto();
    }
}

void corrigirInventarioDePaginas(TmodDatabase& modulo, const std::function<void(const QString&)>& nota)
{
    const QStringList achados = validar(modulo, true);
    if (!achados.isEmpty())
        nota(QStringLiteral("A validação do Firebird acertou o inventário de páginas deixado por uma gravação que "
                           "falhou (%1).")
                .arg(achados.join(QStringLiteral("; "))));
}
