/*
 * Tells, for one trace at a time, whether what it stands for is in the database, by looking its
 * name up in sets read from the Firebird system tables. existe picks the query and the test by the
 * trace's kind, while nomes and colunas do the reading and keep the result. What they keep lasts
 * as long as the object, so an instance shows the catalog as it was when each set was first asked
 * for. Traces that are rows are looked up by a query on the table itself. descrever needs no
 * database and puts the same trace into words for a message.
 */
#include "motor/catalogo/Catalogo.h"

#include "db/SQLData.h"

namespace {

constexpr int utf8 = 4;  // RDB$CHARACTER_SET_ID of UTF8

// The text of each query is also its key in nomes_, so each distinct text is read once. A query
// returns a single column, the name in the form existe compares, and trim drops the blanks that
// pad the names in the system tables.
const QString tabelas
    = QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
const QString geradores
    = QStringLiteral("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
const QString gatilhos
    = QStringLiteral("select trim(RDB$TRIGGER_NAME) from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
const QString procedimentos
    = QStringLiteral("select trim(RDB$PROCEDURE_NAME) from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
const QString indices
    = QStringLiteral("select trim(RDB$INDEX_NAME) from RDB$INDICES where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
// RDB$RELATION_CONSTRAINTS carries no system flag of its own, so the flag of the table decides
// which constraints count.
const QString restricoes
    = QStringLiteral("select trim(c.RDB$CONSTRAINT_NAME) from RDB$RELATION_CONSTRAINTS c join RDB$RELATIONS r"
                     " on r.RDB$RELATION_NAME = c.RDB$RELATION_NAME and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0");
const QString colacoes
    = QStringLiteral("select trim(RDB$COLLATION_NAME) from RDB$COLLATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
const QString chavesEmCascata = QStringLiteral(
    "select trim(RDB$CONSTRAINT_NAME) from RDB$REF_CONSTRAINTS where RDB$DELETE_RULE = 'CASCADE'");
// Privilege X is EXECUTE. The key is user, dot, object, and existe has to build its own in that
// same order.
const QString direitosComOpcao = QStringLiteral(
    "select trim(RDB$USER) || '.' || trim(RDB$RELATION_NAME) from RDB$USER_PRIVILEGES"
    " where RDB$PRIVILEGE = 'X' and RDB$GRANT_OPTION = 1");

// Has the form of the first column selected in colunas: nome T and detalhe C give "T.C". If the
// two parted, no column would be found.
QString nomeDaColuna(const Vestigio& v)
{
    return QString::fromLatin1(v.nome) + u'.' + QString::fromLatin1(v.detalhe);
}

}  // namespace

// Runs a query at its first use and answers later calls from nomes_. The reference points into the
// hash, and a later insert may move what it points to, so use it at once, as the callers here do
// with contains.
const QSet<QString>& Catalogo::nomes(const QString& consulta)
{
    auto it = nomes_.find(consulta);
    if (it != nomes_.end())
        return *it;
    // Filled before it goes into nomes_, so a query that throws half way leaves no partial set to
    // be taken for the whole one.
    QSet<QString> lidos;
    auto sql = CriarSQL(modulo_, consulta, nullptr);
    for (sql->ExecQuery(); !sql->Eof(); sql->Next())
        lidos.insert(sql->statement().fieldAt(0).asString());
    sql->Liberar();
    return *nomes_.insert(consulta, lidos);
}

const QHash<QString, Catalogo::Coluna>& Catalogo::colunas()
{
    if (colunas_)
        return *colunas_;
    colunas_.emplace();
    // The NOT NULL flag may sit on the column or on its domain; coalesce asks the column first and
    // counts neither as 0. The default is looked for on the column alone. A column without a
    // character set gets set id 0.
    auto sql = CriarSQL(modulo_,
                        QStringLiteral("select trim(rf.RDB$RELATION_NAME) || '.' || trim(rf.RDB$FIELD_NAME),"
                                       " coalesce(f.RDB$CHARACTER_SET_ID, 0),"
                                       " coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0),"
                                       " iif(rf.RDB$DEFAULT_SOURCE is null, 0, 1)"
                                       " from RDB$RELATION_FIELDS rf"
                                       " join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"),
                        nullptr);
    for (sql->ExecQuery(); !sql->Eof(); sql->Next()) {
        const Statement& s = sql->statement();
        // The values follow the order of the fields of Coluna: a UTF8 column declared NOT NULL
        // with no default becomes {4, true, false}.
        colunas_->insert(s.fieldAt(0).asString(),
                         {s.fieldAt(1).asInteger(), s.fieldAt(2).asInteger() == 1, s.fieldAt(3).asInteger() == 1});
    }
    sql->Liberar();
    return *colunas_;
}

// Rows are read fresh each time: they are few, and a table may appear later.
bool Catalogo::existeLinha(const QString& tabela, const QString& condicao)
{
    // A statement that names a missing table fails when it is prepared, so the name is tested
    // first and a missing table counts as one without the row.
    if (!nomes(tabelas).contains(tabela))
        return false;
    // RDB$DATABASE has one row, so the count is 1 or 0 however many rows match. Both texts enter
    // the SQL as they are: tabela must be a name that needs no quotes and condicao a complete
    // condition. They go in through one arg call, so a "%1" inside the condition is not replaced.
    auto sql = CriarSQL(modulo_,
                        QStringLiteral("select count(*) from RDB$DATABASE where exists (select 1 from %1 where %2)")
                            .arg(tabela, condicao),
                        nullptr);
    sql->ExecQuery();
    const bool existe = sql->statement().fieldAt(0).asInteger() > 0;
    sql->Liberar();
    return existe;
}

// Only linhasCopiadas can return nullopt. The switch has no default, so a kind added without a
// case here would answer false.
std::optional<bool> Catalogo::existe(const Vestigio& v)
{
    const QString nome = QString::fromLatin1(v.nome);
    const auto emNomes = [&](const QString& consulta) { return nomes(consulta).contains(nome); };
    const auto coluna = [&]() -> std::optional<Coluna> {
        const auto it = colunas().find(nomeDaColuna(v));
        return it == colunas().end() ? std::nullopt : std::optional(*it);
    };
    bool existe = false;
    switch (v.objeto) {
    case Objeto::tabela: existe = emNomes(tabelas); break;
    case Objeto::coluna: existe = coluna().has_value(); break;
    // This case and the next two ask for a state of the column, so a missing column and one in
    // another state both answer false.
    case Objeto::colunaUtf8: existe = coluna() && coluna()->conjunto == utf8; break;
    case Objeto::colunaNaoNula: existe = coluna() && coluna()->naoNula; break;
    case Objeto::colunaComPadrao: existe = coluna() && coluna()->comPadrao; break;
    case Objeto::gerador: existe = emNomes(geradores); break;
    case Objeto::gatilho: existe = emNomes(gatilhos); break;
    case Objeto::procedimento: existe = emNomes(procedimentos); break;
    case Objeto::indice: existe = emNomes(indices); break;
    case Objeto::restricao: existe = emNomes(restricoes); break;
    case Objeto::emCascata: existe = emNomes(chavesEmCascata); break;
    case Objeto::colacao: existe = emNomes(colacoes); break;
    case Objeto::direitoComOpcao:
        existe = nomes(direitosComOpcao).contains(nome + u'.' + QString::fromLatin1(v.detalhe));
        break;
    case Objeto::linha: existe = existeLinha(nome, QString::fromLatin1(v.detalhe)); break;
    case Objeto::linhasCopiadas:
        // detalhe is the table copied from and nome the one copied to; "1 = 1" accepts any row.
        // With an empty source, an empty target shows neither that the copy ran nor that it did
        // not.
        if (!existeLinha(QString::fromLatin1(v.detalhe), QStringLiteral("1 = 1")))
            return std::nullopt;
        existe = existeLinha(nome, QStringLiteral("1 = 1"));
        break;
    }
    return existe;
}

// A kind without a case falls out of the switch and is described by its bare name, so a new kind
// needs a case here as well as in existe.
QString Catalogo::descrever(const Vestigio& v)
{
    const QString nome = QString::fromLatin1(v.nome);
    const QString detalhe = QString::fromLatin1(v.detalhe);
    switch (v.objeto) {
    case Objeto::tabela: return QStringLiteral("a tabela %1").arg(nome);
    case Objeto::coluna: return QStringLiteral("a coluna %1").arg(nomeDaColuna(v));
    case Objeto::colunaUtf8: return QStringLiteral("a coluna %1 em UTF8").arg(nomeDaColuna(v));
    case Objeto::colunaNaoNula: return QStringLiteral("a coluna %1 NOT NULL").arg(nomeDaColuna(v));
    case Objeto::colunaComPadrao: return QStringLiteral("o valor padrão da coluna %1").arg(nomeDaColuna(v));
    case Objeto::gerador: return QStringLiteral("o gerador %1").arg(nome);
    case Objeto::gatilho: return QStringLiteral("o gatilho %1").arg(nome);
    case Objeto::procedimento: return QStringLiteral("o procedimento %1").arg(nome);
    case Objeto::indice: return QStringLiteral("o índice %1").arg(nome);
    case Objeto::restricao: return QStringLiteral("a restrição %1").arg(nome);
    case Objeto::emCascata: return QStringLiteral("a exclusão em cascata da chave %1").arg(nome);
    case Objeto::colacao: return QStringLiteral("a colação %1").arg(nome);
    case Objeto::direitoComOpcao:
        return QStringLiteral("o direito de %1 executar %2 com opção de concessão").arg(nome, detalhe);
    case Objeto::linha: return QStringLiteral("a linha de %1 com %2").arg(nome, detalhe);
    // The arguments are in reverse order here: nome B and detalhe A read "as linhas de A copiadas
    // para B".
    case Objeto::linhasCopiadas: return QStringLiteral("as linhas de %1 copiadas para %2").arg(detalhe, nome);
    }
    return nome;
}
