#include "apoio/Apoio.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include "app/TratadorErros.h"
#include "db/SenhaBanco.h"
#include "db/firebird/Connection.h"
#include "db/firebird/Statement.h"
#include "db/firebird/Transaction.h"

namespace {

struct Sessao {
    Connection db;
    std::unique_ptr<Transaction> t;
    explicit Sessao(const QString& caminho)
    {
        db.databaseName = caminho;
        db.params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + senhaDoBanco(),
                     QStringLiteral("lc_ctype=ISO8859_1")};
        db.open();
        t = std::make_unique<Transaction>(db, QStringList{QStringLiteral("read_committed"),
                                                          QStringLiteral("rec_version"), QStringLiteral("nowait")},
                                          AcaoPadrao::rollback);
        t->start();
    }
};

}  // namespace

QString caminhoExe()
{
    return QCoreApplication::applicationDirPath() + u'/';
}

BancoDeTeste::BancoDeTeste()
{
    caminho_ = pasta_.filePath(QStringLiteral("amostra.fdb"));
    if (!QFile::copy(QStringLiteral(AMOSTRA_FDB), caminho_))
        throw std::runtime_error("sem a amostra " AMOSTRA_FDB " (scripts/test a cria)");
    QFile::setPermissions(caminho_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    // The update script files read from the working directory; those of the
    // executable's folder stay there.
    const QDir scripts(QStringLiteral(RAIZ_DO_PROJETO "/update-scripts"));
    for (const QString& nome : scripts.entryList({QStringLiteral("update*.sql")}, QDir::Files))
        if (!nome.startsWith(QStringLiteral("update14_")) && !nome.startsWith(QStringLiteral("update17_")))
            QFile::copy(scripts.filePath(nome), pasta_.filePath(nome));
}

void BancoDeTeste::executar(const QStringList& comandos) const
{
    Sessao s(caminho_);
    for (const QString& comando : comandos) {
        Statement st(s.db, s.t.get());
        st.sql() << comando;
        st.execQuery();
    }
    s.t->commit();
}

QStringList BancoDeTeste::consultar(const QString& select) const
{
    Sessao s(caminho_);
    Statement st(s.db, s.t.get());
    st.sql() << select;
    st.execQuery();
    QStringList linhas;
    for (; !st.eof(); st.next()) {
        QStringList colunas;
        for (int i = 0; i < st.fieldCount(); ++i)
            colunas << (st.fieldAt(i).isNull() ? QStringLiteral("<null>") : st.fieldAt(i).asString());
        linhas << colunas.join(u'|');
    }
    return linhas;
}

QString BancoDeTeste::valor(const QString& select) const
{
    const QStringList linhas = consultar(select);
    return linhas.value(0);
}

std::optional<QString> BancoDeTeste::versao() const
{
    if (valor(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'INFO'")) == u"0")
        return std::nullopt;
    const QStringList linhas = consultar(QStringLiteral("select VALOR from INFO where PARAM = 'VERSAO'"));
    if (linhas.isEmpty())
        return std::nullopt;
    return linhas.first();
}

QString criarBancoVazio(const QString& caminho)
{
    QFile sql(QDir::temp().filePath(QStringLiteral("criar-%1.sql").arg(QCoreApplication::applicationPid())));
    sql.open(QIODevice::WriteOnly);
    sql.write(QStringLiteral("create database '%1' user 'SYSDBA' default character set ISO8859_1;\n")
                  .arg(caminho)
                  .toUtf8());
    sql.close();
    const int r = std::system(QStringLiteral("isql-fb -q -i '%1' >/dev/null 2>&1").arg(sql.fileName()).toUtf8().constData());
    sql.remove();
    if (r != 0 || !QFile::exists(caminho))
        throw std::runtime_error("isql-fb não criou o banco");
    return caminho;
}

ResultadoDaExecucao executarAtualizacao(Atualizador& atualizador, QStringList& linhas, const QString& caminho)
{
    QDir::setCurrent(QFileInfo(caminho).absolutePath());
    ResultadoDaExecucao r;
    const qsizetype antes = linhas.size();
    try {
        r.fim = atualizador.executar(caminho);
    } catch (...) {
        r.erro = textoDoErro(std::current_exception());
    }
    r.linhas = linhas.mid(antes);
    return r;
}

ResultadoDaExecucao executarAtualizacao(const QString& caminho)
{
    QStringList linhas;
    Atualizador atualizador([&linhas](const QString& l) { linhas << l; }, caminhoExe());
    return executarAtualizacao(atualizador, linhas, caminho);
}

QStringList linhasSemPassos(int versao)
{
    return {QStringLiteral("Atualização do banco de dados iniciada."),
            QString(),
            QStringLiteral("Conectando ao banco de dados..."),
            QStringLiteral("Conexão efetuada!"),
            QStringLiteral("Versão do banco de dados: %1").arg(versao),
            QString(),
            QStringLiteral("--- Versão atualizada! ---")};
}
