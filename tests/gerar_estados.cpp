// gerar-estados CAMINHO
//
// Writes on standard output the record of the shapes a run leaves: the whole
// shape of the version-0 database CAMINHO, then what each committed
// transaction of each step changes, read from the catalog right after its
// commit, in the format that motor/catalogo/EstadosEsperados reads. CAMINHO must be a
// clean sample in a folder with the update script files; the run changes it.
//
//   build/bin/gerar-estados COPIA_DA_AMOSTRA.fdb > migrations/estados-esperados.txt

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include "db/DatabaseModule.h"
#include "db/firebird/Cliente.h"
#include "motor/execucao/Atualizador.h"
#include "motor/catalogo/EstadosEsperados.h"

namespace {

void escrever(const QString& linha)
{
    std::fputs(linha.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

class Gravador : public Interlocutor {
public:
    explicit Gravador(Forma inicial) : anterior_(std::move(inicial)) {}
    void linha(const QString&) override {}
    bool continuar(const Fronteira& f) override
    {
        if (f.carimbo)
            return true;
        const Forma atual = lerFormaDoBanco(*modDatabase);
        escrever(QStringLiteral("= %1.%2").arg(f.versao).arg(f.transacao));
        for (auto it = atual.objetos.cbegin(); it != atual.objetos.cend(); ++it)
            if (anterior_.objetos.value(it.key()) != it.value() || !anterior_.objetos.contains(it.key()))
                escrever(QStringLiteral("+ %1\t%2").arg(it.key(), it.value()));
        for (auto it = anterior_.objetos.cbegin(); it != anterior_.objetos.cend(); ++it)
            if (!atual.objetos.contains(it.key()))
                escrever(QStringLiteral("- %1").arg(it.key()));
        anterior_ = atual;
        return true;
    }

private:
    Forma anterior_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    fb::nomesDeArquivoEmUtf8();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fputs("uso: gerar-estados CAMINHO\n", stderr);
        return 64;
    }
    const QString caminho = QFileInfo(args[1]).absoluteFilePath();
    QDir::setCurrent(QFileInfo(caminho).absolutePath());
    try {
        Forma inicial;
        {
            DonoDoModulo dono;
            TmodDatabase modulo(dono, caminho, QStringLiteral("sysdba"));
            inicial = lerFormaDoBanco(modulo);
        }
        escrever(QStringLiteral("# The shapes a run leaves, recorded by tests/gerar_estados from a clean run on the"));
        escrever(QStringLiteral("# sample; motor/catalogo/EstadosEsperados.h describes the format. Do not edit by hand."));
        escrever(QStringLiteral("= 0"));
        for (auto it = inicial.objetos.cbegin(); it != inicial.objetos.cend(); ++it)
            escrever(QStringLiteral("%1\t%2").arg(it.key(), it.value()));
        Gravador gravador(inicial);
        Atualizador atualizador(gravador, QCoreApplication::applicationDirPath() + u'/');
        atualizador.conferirEstados = false;
        return atualizador.executar(caminho, false) == Atualizador::Fim::atualizado ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
