// The stored procedures of the update script files, run on the sample
// database at each version that installs or redefines them and at the last
// version, as the application user whom the steps let run them. Every
// expected figure below is worked out by hand from the rows the test writes;
// the comments next to the rows carry the arithmetic.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "apoio/Apoio.h"
#include "db/firebird/Connection.h"
#include "db/firebird/Erro.h"
#include "db/firebird/Statement.h"
#include "db/firebird/Transaction.h"


namespace {

// ---------------------------------------------------------------------------
// Databases and users

void copiarBanco(const QString& origem, const QString& destino)
{
    QFile::remove(destino);
    if (!QFile::copy(origem, destino))
        throw std::runtime_error("não foi possível copiar " + origem.toStdString());
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

// The steps run once per version asked for, each time from the nearest
// version already migrated; every test then works on a copy of its own.
std::unique_ptr<BancoDeTeste> bancoNaVersao(int versao)
{
    static QTemporaryDir pasta;
    static std::map<int, QString> migrados;
    auto pronto = migrados.find(versao);
    if (pronto == migrados.end()) {
        BancoDeTeste banco;
        auto anterior = migrados.lower_bound(versao);
        if (anterior != migrados.begin())
            copiarBanco(std::prev(anterior)->second, banco.caminho());
        const ResultadoDaExecucao r = aplicarPassosAte(banco, versao);
        if (r.fim != Atualizador::Fim::atualizado || banco.versao() != QString::number(versao))
            throw std::runtime_error(QStringLiteral("a migração até %1 falhou: %2\n%3")
                                         .arg(versao)
                                         .arg(r.erro, r.linhas.join(u'\n'))
                                         .toStdString());
        const QString arquivo = pasta.filePath(QStringLiteral("versao%1.fdb").arg(versao));
        copiarBanco(banco.caminho(), arquivo);
        pronto = migrados.emplace(versao, arquivo).first;
    }
    auto banco = std::make_unique<BancoDeTeste>();
    copiarBanco(pronto->second, banco->caminho());
    return banco;
}

// One statement as an application user. The embedded engine takes the user
// name without a password and still checks every right of that user, so a
// missing grant fails here as it would for the application.
QStringList comoUsuario(const BancoDeTeste& banco, const QString& usuario, const QString& sql)
{
    return banco.consultar(sql, usuario);
}

// The same, a failure being recorded against the case instead of ending the
// test, so that the other cases still run.
std::optional<QStringList> chamar(const BancoDeTeste& banco, const QString& usuario, const QString& sql)
{
    try {
        return comoUsuario(banco, usuario, sql);
    } catch (const Erro& e) {
        ADD_FAILURE() << usuario.toStdString() << ": " << sql.toStdString() << "\n  "
                      << e.textoCompleto().toStdString();
        return std::nullopt;
    }
}

// ---------------------------------------------------------------------------
// Readings

struct Leitura {
    int canal;
    const char* hora;
    double valor;
};

void inserirHorarios(const BancoDeTeste& banco, const std::vector<Leitura>& leituras)
{
    QStringList sql;
    for (const Leitura& l : leituras)
        sql << QStringLiteral("insert into HISTORICOS_H (CANAL_ID, DATA, VALOR) values (%1, '%2', %3)")
                   .arg(l.canal)
                   .arg(QString::fromUtf8(l.hora))
                   .arg(l.valor);
    banco.executar(sql);
}

// Hourly rows, and from version 5 on the daily rows made from them: only an
// update of an hour fires the trigger that builds its day (and its month,
// once the day exists), so each hour is written a second time. Before
// version 5 the apportionment procedures read the hours themselves.
void gravarLeituras(const BancoDeTeste& banco, int versao, const std::vector<Leitura>& leituras)
{
    inserirHorarios(banco, leituras);
    if (versao < 5)
        return;
    QStringList sql;
    for (const Leitura& l : leituras)
        sql << QStringLiteral("update HISTORICOS_H set VALOR = VALOR where CANAL_ID = %1 and DATA = '%2'")
                   .arg(l.canal)
                   .arg(QString::fromUtf8(l.hora));
    banco.executar(sql);
}

// ---------------------------------------------------------------------------
// Apportionments
//
// January 2025 on the sample's places (LOCAIS_FLAT: 2 holds 3 and 4):
//   energy (variable 1)   place 3: channel 4, 5 + 15 = 20 (first and last
//                                  hour of the month; 1000 on each side of
//                                  it stays out)
//                         place 4: channel 5, 30
//                         place 10: channel 10, 40
//                         place 2: 20 + 30 = 50
//   water (variable 3)    place 3: new channel 40, 500, never energy
//   demand (variable 201) place 3: new channel 41, days 10 (12, 20) and 20
//                                  (25): highest daily demand 25; 500 on
//                                  1 February stays out
//                         place 4: new channel 42, 75
// Place parameters:       place 3: PARAM2 1, PARAM3 50, PARAM8 3, PARAM10 7
//                         place 4: PARAM2 3, PARAM3 10, PARAM8 2, PARAM10 3
//                         place 10: none
// Tariffs (from version 7): 'Convencional' 0.10 undated, 0.50 from
//   2024-12-01, 0.80 from 2025-01-15, 2.00 from 2025-02-01: 0.80 on 31
//   January. 'Social' 0.25 undated, 1.00 from 2025-03-01: 0.25 on 31 January.
// Run 10 of apportionment 10 covers January; its cost items add up to
// 80 + 20 = 100.

void gravarJaneiro(const BancoDeTeste& banco, int versao)
{
    QStringList sql{QStringLiteral("insert into CANAIS (CANAL_ID, EQUIP_ID, VAR_ID, LOCAL_ID, DESCRICAO) "
                                   "values (40, 2, 3, 3, 'Agua Apto 12')"),
        QStringLiteral("update LOCAIS set PARAM2 = 1, PARAM3 = 50 where LOCAL_ID = 3"),
        QStringLiteral("update LOCAIS set PARAM2 = 3, PARAM3 = 10 where LOCAL_ID = 4")};
    if (versao >= 4)
        sql << QStringLiteral("insert into CANAIS (CANAL_ID, EQUIP_ID, VAR_ID, LOCAL_ID, DESCRICAO) "
                              "values (41, 2, 201, 3, 'Demanda Apto 12')")
            << QStringLiteral("insert into CANAIS (CANAL_ID, EQUIP_ID, VAR_ID, LOCAL_ID, DESCRICAO) "
                              "values (42, 2, 201, 4, 'Demanda Apto 2')");
    if (versao >= 16)
        sql << QStringLiteral("update LOCAIS set PARAM8 = 3, PARAM10 = 7 where LOCAL_ID = 3")
            << QStringLiteral("update LOCAIS set PARAM8 = 2, PARAM10 = 3 where LOCAL_ID = 4");
    if (versao >= 7) {
        sql << QStringLiteral("insert into TARIFAS (DESCRICAO) values ('Convencional')")
            << QStringLiteral("insert into TARIFAS (DESCRICAO) values ('Social')");
        const char* valores[][3] = {{"Convencional", "null", "0.10"}, {"Convencional", "'2024-12-01'", "0.50"},
            {"Convencional", "'2025-01-15'", "0.80"}, {"Convencional", "'2025-02-01'", "2.00"},
            {"Social", "null", "0.25"}, {"Social", "'2025-03-01'", "1.00"}};
        for (const auto& v : valores)
            sql << QStringLiteral("insert into TARIFAS_VALORES (TARIFA_ID, DATA, VALOR) "
                                  "select TARIFA_ID, cast(%2 as date), %3 from TARIFAS where DESCRICAO = '%1'")
                       .arg(QString::fromUtf8(v[0]), QString::fromUtf8(v[1]), QString::fromUtf8(v[2]));
    }
    banco.executar(sql);

    std::vector<Leitura> leituras = {
        {4, "2024-12-31 23:00:00", 1000},
        {4, "2025-01-01 00:00:00", 5},
        {4, "2025-01-31 23:00:00", 15},
        {4, "2025-02-01 00:00:00", 1000},
        {5, "2025-01-15 10:00:00", 30},
        {10, "2025-01-20 12:00:00", 40},
        {40, "2025-01-15 10:00:00", 500},
    };
    if (versao >= 4)
        leituras.insert(leituras.end(),
            {{41, "2025-01-10 18:00:00", 12}, {41, "2025-01-10 19:00:00", 20}, {41, "2025-01-20 18:00:00", 25},
                {41, "2025-02-01 18:00:00", 500}, {42, "2025-01-15 19:00:00", 75}});
    gravarLeituras(banco, versao, leituras);
}

struct Participante {
    int local;
    double peso;
};

struct Rateio {
    int tipo;
    int variavel;
    const char* param; // SQL: a place-parameter number, a tariff, or null
    std::vector<Participante> participantes;
    const char* consumoMinimo = "null"; // from version 25
    const char* inicio = "2025-01-01";
    const char* fim = "2025-01-31";
};

// "{convencional}" and "{social}" stand for the keys the tariff trigger gave.
QString comTarifas(const BancoDeTeste& banco, QString sql)
{
    if (sql.contains(u'{')) {
        sql.replace(QStringLiteral("{convencional}"),
            banco.valor(QStringLiteral("select TARIFA_ID from TARIFAS where DESCRICAO = 'Convencional'")));
        sql.replace(QStringLiteral("{social}"),
            banco.valor(QStringLiteral("select TARIFA_ID from TARIFAS where DESCRICAO = 'Social'")));
    }
    return sql;
}

// Apportionment 10 with its run 10, after the rows of January. From version
// 7 every apportionment belongs to a group.
void montarRateio(const BancoDeTeste& banco, int versao, const Rateio& r)
{
    gravarJaneiro(banco, versao);
    QString colunas = QStringLiteral("RATEIO_ID, DESCRICAO, TIPO, VAR_ID, PARAM");
    QString valores = QStringLiteral("10, 'Energia do bloco', %1, %2, %3")
                          .arg(r.tipo)
                          .arg(r.variavel)
                          .arg(comTarifas(banco, QString::fromUtf8(r.param)));
    if (versao >= 7) {
        banco.executar(QStringLiteral("insert into RATEIO_GRUPOS (DESCRICAO) values ('Condominio')"));
        colunas += QStringLiteral(", GRUPO_ID");
        valores += QStringLiteral(", ") + banco.valor(QStringLiteral("select max(GRUPO_ID) from RATEIO_GRUPOS"));
    }
    if (versao >= 25) {
        colunas += QStringLiteral(", CONSUMO_MIN_PARAM");
        valores += QStringLiteral(", ") + QString::fromUtf8(r.consumoMinimo);
    }
    QStringList sql{QStringLiteral("insert into RATEIOS (%1) values (%2)").arg(colunas, valores)};
    for (const Participante& p : r.participantes)
        sql << QStringLiteral("insert into RATEIO_PARTICIPANTES (RATEIO_ID, LOCAL_ID, PESO) values (10, %1, %2)")
                   .arg(p.local)
                   .arg(p.peso);
    sql << QStringLiteral(
        "insert into RATEIO_ITENS (ITEM_ID, RATEIO_ID, DESCRICAO) values (10, 10, 'Conta de energia')")
        << QStringLiteral("insert into RATEIO_ITENS (ITEM_ID, RATEIO_ID, DESCRICAO) values (11, 10, 'Iluminacao')")
        << QStringLiteral("insert into RATEIO_EXECS (EXEC_ID, RATEIO_ID, DATA_INI, DATA_FIM, VALIDADO) "
                          "values (10, 10, '%1', '%2', 'S')")
               .arg(QString::fromUtf8(r.inicio), QString::fromUtf8(r.fim))
        << QStringLiteral("insert into RATEIO_EXECITENS (EXEC_ID, ITEM_ID, VALOR) values (10, 10, 80)")
        << QStringLiteral("insert into RATEIO_EXECITENS (EXEC_ID, ITEM_ID, VALOR) values (10, 11, 20)");
    banco.executar(sql);
}

QStringList resultados(const BancoDeTeste& banco)
{
    return banco.consultar(
        QStringLiteral("select LOCAL_ID, cast(CONSUMO as numeric(18,2)), cast(PERCENTUAL as numeric(18,2)), "
                       "cast(VALOR as numeric(18,2)) from RATEIO_RESULTADOS where EXEC_ID = 10 order by LOCAL_ID"));
}

// Whether the run was marked as not yet validated and stamped.
QString marcaDaExecucao(const BancoDeTeste& banco)
{
    return banco.valor(QStringLiteral("select VALIDADO || '|' || iif(DATA_EXEC is null, 'sem data', 'com data') from "
                                      "RATEIO_EXECS where EXEC_ID = 10"));
}

const Rateio energia34{0, 1, "null", {{3, 1}, {4, 1}}};
const Rateio energia3410{0, 1, "null", {{3, 1}, {4, 1}, {10, 1}}};
const Rateio pesos{2, 1, "2", {{3, 1}, {4, 4}, {10, -2}}};
const Rateio demanda34{4, 201, "null", {{3, 1}, {4, 1}}};

Rateio com(Rateio r, int tipo, const char* param, const char* minimo = "null")
{
    r.tipo = tipo;
    r.param = param;
    r.consumoMinimo = minimo;
    return r;
}

struct CasoDeRateio {
    const char* nome;
    std::vector<int> versoes;
    const char* usuario;
    Rateio rateio;
    const char* chamada;
    QStringList saida; // what the call returns
    QStringList resultados; // LOCAL_ID|CONSUMO|PERCENTUAL|VALOR
    const char* marca; // VALIDADO of the run, and whether it was stamped
};

const char* const comoConsumoInd = "execute procedure RATEIO_CONSUMOIND 10, 10, '2025-01-01', '2025-01-31'";

const std::vector<CasoDeRateio> casosDeRateio = {
    // Consumption 20 and 30 of 100: 40% and 60%.
    {"RATEIO_CONSUMOIND por consumo", {2}, "CONFIGAPP", energia34, comoConsumoInd, {},
        {"3|20.00|40.00|40.00", "4|30.00|60.00|60.00"}, "S|sem data"},
    {"RATEIO_CONSUMOIND por consumo", {4}, "CLIENTAPP", energia34, comoConsumoInd, {},
        {"3|20.00|40.00|40.00", "4|30.00|60.00|60.00"}, "S|sem data"},
    // Nothing measured in March: in equal parts from version 4 on.
    {"RATEIO_CONSUMOIND sem consumo", {4}, "CONFIGAPP", energia34,
        "execute procedure RATEIO_CONSUMOIND 10, 10, '2025-03-01', '2025-03-31'", {},
        {"3|0.00|50.00|50.00", "4|0.00|50.00|50.00"}, "S|sem data"},

    // Three places (place 3 twice among the participants) share 100: 33.33
    // each without rounding, then in cents with the odd cent on place 3.
    {"RATEIO_DIVISAO em partes iguais", {2}, "CLIENTAPP", {1, 1, "null", {{3, 1}, {4, 1}, {10, 1}, {3, 1}}},
        "execute procedure RATEIO_DIVISAO 10", {},
        {"3|<null>|33.33|33.33", "4|<null>|33.33|33.33", "10|<null>|33.33|33.33"}, "S|sem data"},
    {"RATEIO_DIVISAO em partes iguais", {4}, "CLIENTAPP", {1, 1, "null", {{3, 1}, {4, 1}, {10, 1}, {3, 1}}},
        "execute procedure RATEIO_DIVISAO 10", {},
        {"3|<null>|33.33|33.33", "4|<null>|33.33|33.33", "10|<null>|33.33|33.33"}, "N|com data"},
    {"RATEIO_DIVISAO em centavos", {6, 28}, "CLIENTAPP", {1, 1, "null", {{3, 1}, {4, 1}, {10, 1}, {3, 1}}},
        "execute procedure RATEIO_DIVISAO 10", {},
        {"3|<null>|33.33|33.34", "4|<null>|33.33|33.33", "10|<null>|33.33|33.33"}, "N|com data"},
    // 50 / 3 = 16.67 each, 0.01 too much, taken from place 3.
    {"RATEIO_DIVISAO com montante", {6, 28}, "CLIENTAPP", {1, 1, "null", {{3, 1}, {4, 1}, {10, 1}}},
        "execute procedure RATEIO_DIVISAO 10, 50", {},
        {"3|<null>|33.33|16.66", "4|<null>|33.33|16.67", "10|<null>|33.33|16.67"}, "N|com data"},

    {"RATEIO_CONSUMO por consumo", {6, 7, 25, 28}, "CONFIGAPP", energia34, "execute procedure RATEIO_CONSUMO 10", {},
        {"3|20.00|40.00|40.00", "4|30.00|60.00|60.00"}, "N|com data"},
    // 20, 30 and 40 of 90: 22.22 + 33.33 + 44.44 = 99.99; the missing cent
    // goes to the largest share, place 10.
    {"RATEIO_CONSUMO em centavos", {6, 7, 25, 28}, "CONFIGAPP", energia3410, "execute procedure RATEIO_CONSUMO 10", {},
        {"3|20.00|22.22|22.22", "4|30.00|33.33|33.33", "10|40.00|44.44|44.45"}, "N|com data"},
    // Place 2 counts the places below it: 50 against 40, of 180.
    {"RATEIO_CONSUMO com montante e locais abaixo", {6, 7, 25, 28}, "CONFIGAPP", {0, 1, "null", {{2, 1}, {10, 1}}},
        "execute procedure RATEIO_CONSUMO 10, 180", {}, {"2|50.00|55.56|100.00", "10|40.00|44.44|80.00"}, "N|com data"},
    {"RATEIO_CONSUMO sem consumo", {6, 7, 25, 28}, "CONFIGAPP",
        {0, 1, "null", {{3, 1}, {4, 1}}, "null", "2025-03-01", "2025-03-31"}, "execute procedure RATEIO_CONSUMO 10", {},
        {"3|0.00|50.00|50.00", "4|0.00|50.00|50.00"}, "N|com data"},
    // Minimum PARAM3: place 3 counts 50 instead of 20, place 4 keeps its 30
    // above its minimum of 10: 50 and 30 of 80.
    {"RATEIO_CONSUMO com consumo mínimo", {25, 28}, "CONFIGAPP", com(energia34, 0, "null", "3"),
        "execute procedure RATEIO_CONSUMO 10", {}, {"3|50.00|62.50|62.50", "4|30.00|37.50|37.50"}, "N|com data"},

    // PARAM2: weights 1, 3 and none; PESO: 1, 4 and -2, which counts as 0.
    {"RATEIO_PARAMETRO por PARAM2", {6}, "CONFIGAPP", pesos, "execute procedure RATEIO_PARAMETRO 10", {},
        {"3|<null>|25.00|25.00", "4|<null>|75.00|75.00", "10|<null>|0.00|0.00"}, "N|com data"},
    {"RATEIO_PARAMETRO por PARAM2", {7, 17, 25, 28}, "CONFIGAPP", pesos, "execute procedure RATEIO_PARAMETRO 10", {},
        {"3|1.00|25.00|25.00", "4|3.00|75.00|75.00", "10|0.00|0.00|0.00"}, "N|com data"},
    {"RATEIO_PARAMETRO por peso", {6}, "CONFIGAPP", com(pesos, 2, "null"), "execute procedure RATEIO_PARAMETRO 10", {},
        {"3|<null>|20.00|20.00", "4|<null>|80.00|80.00", "10|<null>|0.00|0.00"}, "N|com data"},
    {"RATEIO_PARAMETRO por peso", {7, 17, 25, 28}, "CONFIGAPP", com(pesos, 2, "null"),
        "execute procedure RATEIO_PARAMETRO 10", {}, {"3|1.00|20.00|20.00", "4|4.00|80.00|80.00", "10|0.00|0.00|0.00"},
        "N|com data"},
    {"RATEIO_PARAMETRO por PARAM8", {17, 25, 28}, "CONFIGAPP", com(pesos, 2, "8"),
        "execute procedure RATEIO_PARAMETRO 10", {}, {"3|3.00|60.00|60.00", "4|2.00|40.00|40.00", "10|0.00|0.00|0.00"},
        "N|com data"},
    {"RATEIO_PARAMETRO por PARAM10", {25, 28}, "CONFIGAPP", com(pesos, 2, "10"),
        "execute procedure RATEIO_PARAMETRO 10", {}, {"3|7.00|70.00|70.00", "4|3.00|30.00|30.00", "10|0.00|0.00|0.00"},
        "N|com data"},

    // 0.80 on 31 January: 20 x 0.80 and 30 x 0.80.
    {"RATEIO_TARIFA pela tarifa do rateio", {7, 25, 28}, "CONFIGAPP", com(energia34, 3, "{convencional}"),
        "execute procedure RATEIO_TARIFA 10", {}, {"3|20.00|40.00|16.00", "4|30.00|60.00|24.00"}, "N|com data"},
    // The tariff given wins over the apportionment's; its only dated value
    // comes after January, so the undated 0.25 applies.
    {"RATEIO_TARIFA pela tarifa dada", {7, 25, 28}, "CONFIGAPP", com(energia34, 3, "{convencional}"),
        "execute procedure RATEIO_TARIFA 10, {social}", {}, {"3|20.00|40.00|5.00", "4|30.00|60.00|7.50"}, "N|com data"},
    {"RATEIO_TARIFA com consumo mínimo", {25, 28}, "CONFIGAPP", com(energia34, 3, "{convencional}", "3"),
        "execute procedure RATEIO_TARIFA 10", {}, {"3|50.00|62.50|40.00", "4|30.00|37.50|24.00"}, "N|com data"},

    // Demand 25 and 75 of 100; with minimum PARAM3, 50 and 75 of 125.
    {"RATEIO_DEMANDA por demanda", {9, 25, 28}, "CONFIGAPP", demanda34, "execute procedure RATEIO_DEMANDA 10", {},
        {"3|25.00|25.00|25.00", "4|75.00|75.00|75.00"}, "N|com data"},
    {"RATEIO_DEMANDA com mínimo", {25, 28}, "CONFIGAPP", com(demanda34, 4, "null", "3"),
        "execute procedure RATEIO_DEMANDA 10", {}, {"3|50.00|40.00|40.00", "4|75.00|60.00|60.00"}, "N|com data"},
    {"RATEIO_TARIFA_DEMANDA", {9, 25, 28}, "CONFIGAPP", com(demanda34, 5, "{convencional}"),
        "execute procedure RATEIO_TARIFA_DEMANDA 10", {}, {"3|25.00|25.00|20.00", "4|75.00|75.00|60.00"}, "N|com data"},
    {"RATEIO_TARIFA_DEMANDA com mínimo", {25, 28}, "CONFIGAPP", com(demanda34, 5, "{convencional}", "3"),
        "execute procedure RATEIO_TARIFA_DEMANDA 10", {}, {"3|50.00|40.00|40.00", "4|75.00|60.00|60.00"}, "N|com data"},

    // RATEIO runs the procedure of the apportionment's type and returns the
    // sum of the results. At version 6 the user may not run RATEIO_DIVISAO
    // itself: RATEIO does it with its own right.
    {"RATEIO tipo 0", {6, 7, 9, 25, 28}, "CONFIGAPP", energia34, "execute procedure RATEIO 10", {"100"},
        {"3|20.00|40.00|40.00", "4|30.00|60.00|60.00"}, "N|com data"},
    {"RATEIO tipo 1", {6, 7, 9, 25, 28}, "CONFIGAPP", com(energia34, 1, "null"), "execute procedure RATEIO 10", {"100"},
        {"3|<null>|50.00|50.00", "4|<null>|50.00|50.00"}, "N|com data"},
    {"RATEIO tipo 2", {6}, "CONFIGAPP", com(pesos, 2, "null"), "execute procedure RATEIO 10", {"100"},
        {"3|<null>|20.00|20.00", "4|<null>|80.00|80.00", "10|<null>|0.00|0.00"}, "N|com data"},
    {"RATEIO tipo 2", {7, 9, 25, 28}, "CONFIGAPP", com(pesos, 2, "null"), "execute procedure RATEIO 10", {"100"},
        {"3|1.00|20.00|20.00", "4|4.00|80.00|80.00", "10|0.00|0.00|0.00"}, "N|com data"},
    {"RATEIO tipo 3", {7, 9, 25, 28}, "CONFIGAPP", com(energia34, 3, "{convencional}"), "execute procedure RATEIO 10",
        {"40"}, {"3|20.00|40.00|16.00", "4|30.00|60.00|24.00"}, "N|com data"},
    {"RATEIO tipo 4", {9, 25, 28}, "CONFIGAPP", demanda34, "execute procedure RATEIO 10", {"100"},
        {"3|25.00|25.00|25.00", "4|75.00|75.00|75.00"}, "N|com data"},
    {"RATEIO tipo 5", {9, 25, 28}, "CONFIGAPP", com(demanda34, 5, "{convencional}"), "execute procedure RATEIO 10",
        {"80"}, {"3|25.00|25.00|20.00", "4|75.00|75.00|60.00"}, "N|com data"},
    {"RATEIO tipo 0 com consumo mínimo", {25, 28}, "CONFIGAPP", com(energia34, 0, "null", "3"),
        "execute procedure RATEIO 10", {"100"}, {"3|50.00|62.50|62.50", "4|30.00|37.50|37.50"}, "N|com data"},
    {"RATEIO de tipo desconhecido", {6, 7, 9, 25, 28}, "CONFIGAPP", com(energia34, 9, "null"),
        "execute procedure RATEIO 10", {"<null>"}, {}, "S|sem data"},
};

TEST(Procedimentos, RateiosCalculamOsResultadosDaExecucao)
{
    for (const CasoDeRateio& caso : casosDeRateio) {
        for (int versao : caso.versoes) {
            SCOPED_TRACE(QStringLiteral("%1, versão %2").arg(QString::fromUtf8(caso.nome)).arg(versao).toStdString());
            const auto banco = bancoNaVersao(versao);
            montarRateio(*banco, versao, caso.rateio);
            const auto saida
                = chamar(*banco, QString::fromUtf8(caso.usuario), comTarifas(*banco, QString::fromUtf8(caso.chamada)));
            if (!saida)
                continue;
            EXPECT_EQ(*saida, caso.saida);
            EXPECT_EQ(resultados(*banco), caso.resultados);
            EXPECT_EQ(marcaDaExecucao(*banco), QString::fromUtf8(caso.marca));
        }
    }
}

// A run inside group execution G, which holds a cost of 250 for
// apportionment 10 and of 50 for apportionment 11. An apportionment by
// tariff computes its own cost and puts it in place of the 250.
struct CasoDeGrupo {
    const char* nome;
    std::vector<int> versoes;
    Rateio rateio;
    QString total;
    QStringList resultados;
    const char* custo; // cost of apportionment 10 in G, its rows, cost of G
};

TEST(Procedimentos, RateioEmExecucaoDeGrupoUsaEAtualizaOsCustos)
{
    const std::vector<CasoDeGrupo> casos = {
        {"tipo 0", {7, 9, 25, 28}, energia34, "250", {"3|20.00|40.00|100.00", "4|30.00|60.00|150.00"},
            "250.00|1|300.00"},
        {"tipo 1", {7, 9, 25, 28}, com(energia34, 1, "null"), "250", {"3|<null>|50.00|125.00", "4|<null>|50.00|125.00"},
            "250.00|1|300.00"},
        {"tipo 3", {7, 9, 25, 28}, com(energia34, 3, "{convencional}"), "40",
            {"3|20.00|40.00|16.00", "4|30.00|60.00|24.00"}, "40.00|1|90.00"},
        {"tipo 4", {9, 25, 28}, demanda34, "250", {"3|25.00|25.00|62.50", "4|75.00|75.00|187.50"}, "250.00|1|300.00"},
        {"tipo 5", {9, 25, 28}, com(demanda34, 5, "{convencional}"), "80",
            {"3|25.00|25.00|20.00", "4|75.00|75.00|60.00"}, "80.00|1|130.00"},
        // 50 x 0.80 + 30 x 0.80.
        {"tipo 3 com consumo mínimo", {25, 28}, com(energia34, 3, "{convencional}", "3"), "64",
            {"3|50.00|62.50|40.00", "4|30.00|37.50|24.00"}, "64.00|1|114.00"},
    };
    for (const CasoDeGrupo& caso : casos) {
        for (int versao : caso.versoes) {
            SCOPED_TRACE(QStringLiteral("%1, versão %2").arg(QString::fromUtf8(caso.nome)).arg(versao).toStdString());
            const auto banco = bancoNaVersao(versao);
            montarRateio(*banco, versao, caso.rateio);
            const QString grupo = banco->valor(QStringLiteral("select GRUPO_ID from RATEIOS where RATEIO_ID = 10"));
            banco->executar({QStringLiteral("insert into RATEIOS (RATEIO_ID, DESCRICAO, TIPO, VAR_ID, GRUPO_ID) "
                                            "values (11, 'Agua do bloco', 1, 3, %1)")
                                 .arg(grupo),
                QStringLiteral("insert into RATEIO_GRUPOEXECS (GRUPO_ID, REFERENCIA, DATA_INI, DATA_FIM) "
                               "values (%1, '2025-02-01', '2025-01-01', '2025-01-31')")
                    .arg(grupo)});
            const QString execucao
                = banco->valor(QStringLiteral("select EXEC_ID from RATEIO_GRUPOEXECS where GRUPO_ID = %1").arg(grupo));
            banco->executar(
                {QStringLiteral("insert into RATEIO_EXECCUSTOS (EXEC_ID, RATEIO_ID, VALOR) values (%1, 10, 250)")
                        .arg(execucao),
                    QStringLiteral("insert into RATEIO_EXECCUSTOS (EXEC_ID, RATEIO_ID, VALOR) values (%1, 11, 50)")
                        .arg(execucao)});

            const auto saida = chamar(
                *banco, QStringLiteral("CONFIGAPP"), QStringLiteral("execute procedure RATEIO 10, %1").arg(execucao));
            if (!saida)
                continue;
            EXPECT_EQ(*saida, QStringList{caso.total});
            EXPECT_EQ(resultados(*banco), caso.resultados);
            EXPECT_EQ(banco->valor(QStringLiteral(
                          "select cast(sum(C.VALOR) as numeric(18,2)) || '|' || count(*) || '|' || "
                          "(select cast(G.CUSTO_TOTAL as numeric(18,2)) from RATEIO_GRUPOEXECS G where G.EXEC_ID = %1) "
                          "from RATEIO_EXECCUSTOS C where C.EXEC_ID = %1 and C.RATEIO_ID = 10")
                                       .arg(execucao)),
                QString::fromUtf8(caso.custo));
        }
    }
}

// ---------------------------------------------------------------------------
// Histories

TEST(Procedimentos, HistoricosDiarioEMensalSaemDasHoras)
{
    // Channel 5 is energy: the day holds the sum, the month the sum of the
    // days. Channel 41 is demand: the day holds the mean of its hours and the
    // highest one as its demand, the month the mean of the daily means and
    // the highest daily demand.
    //   5, day 10: 10 + 20 + 30 + 40 = 100 (10 to 40); day 11: 5 + 7 = 12.
    //   41, day 10: (50 + 80 + 20) / 3 = 50, demand 80; day 11: 40, 50.
    //   month: 5: 112, 5 to 40; 41: (50 + 40) / 2 = 45, 20 to 80, demand 80.
    const std::vector<Leitura> horas = {
        {5, "2025-01-10 08:00:00", 10},
        {5, "2025-01-10 09:00:00", 20},
        {5, "2025-01-10 10:00:00", 30},
        {5, "2025-01-10 11:00:00", 40},
        {5, "2025-01-11 08:00:00", 5},
        {5, "2025-01-11 09:00:00", 7},
        {41, "2025-01-10 18:00:00", 50},
        {41, "2025-01-10 19:00:00", 80},
        {41, "2025-01-10 20:00:00", 20},
        {41, "2025-01-11 18:00:00", 30},
        {41, "2025-01-11 19:00:00", 50},
    };
    const QStringList dias = {"5|2025-01-10|100.00|10.00|40.00|<null>", "5|2025-01-11|12.00|5.00|7.00|<null>",
        "41|2025-01-10|50.00|20.00|80.00|80.00", "41|2025-01-11|40.00|30.00|50.00|50.00"};
    const QStringList meses = {"5|2025-01-01|112.00|5.00|40.00|<null>", "41|2025-01-01|45.00|20.00|80.00|80.00"};

    for (int versao : {4, 5, 28}) {
        SCOPED_TRACE(versao);
        const auto banco = bancoNaVersao(versao);
        banco->executar(QStringLiteral("insert into CANAIS (CANAL_ID, EQUIP_ID, VAR_ID, LOCAL_ID, DESCRICAO) "
                                       "values (41, 2, 201, 3, 'Demanda Apto 12')"));
        inserirHorarios(*banco, horas);
        // At version 4 the procedures are run by hand; from version 5 on an
        // update of the hours is enough, through the two history triggers.
        const QStringList chamadas = versao < 5
            ? QStringList{"execute procedure ATUALIZA_HISTDIA 5, '2025-01-10 11:00:00'",
                "execute procedure ATUALIZA_HISTDIA 5, '2025-01-11 09:00:00'",
                "execute procedure ATUALIZA_HISTDIA 41, '2025-01-10 20:00:00'",
                "execute procedure ATUALIZA_HISTDIA 41, '2025-01-11 19:00:00'",
                "execute procedure ATUALIZA_HISTMES 5, '2025-01-11'",
                "execute procedure ATUALIZA_HISTMES 41, '2025-01-11'"}
            : QStringList{"update HISTORICOS_H set VALOR = VALOR where CANAL_ID in (5, 41) "
                          "and DATA >= '2025-01-10'"};
        for (const QString& chamada : chamadas)
            chamar(*banco, QStringLiteral("COMMSVC"), chamada);

        const char* colunas = "CANAL_ID, DATA, cast(VALOR as numeric(18,2)), cast(MINIMO as numeric(18,2)), "
                              "cast(MAXIMO as numeric(18,2)), cast(DEMANDA as numeric(18,2))";
        EXPECT_EQ(banco->consultar(QStringLiteral("select %1 from HISTORICOS_D where CANAL_ID in (5, 41) "
                                                  "and DATA >= '2025-01-01' order by CANAL_ID, DATA")
                                       .arg(QString::fromUtf8(colunas))),
            dias);
        EXPECT_EQ(banco->consultar(QStringLiteral("select %1 from HISTORICOS_M where CANAL_ID in (5, 41) "
                                                  "and DATA >= '2025-01-01' order by CANAL_ID, DATA")
                                       .arg(QString::fromUtf8(colunas))),
            meses);
    }
}

// ---------------------------------------------------------------------------
// Distribution and grouping

struct CasoDeConsulta {
    const char* nome;
    const char* select;
    QStringList linhas;
};

void verificarConsultas(
    const BancoDeTeste& banco, const std::vector<CasoDeConsulta>& casos, const std::map<QString, QString>& chaves = {})
{
    for (const CasoDeConsulta& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QString sql = QString::fromUtf8(caso.select);
        for (const auto& [marca, chave] : chaves)
            sql.replace(marca, chave);
        if (const auto linhas = chamar(banco, QStringLiteral("CONFIGAPP"), sql)) {
            EXPECT_EQ(*linhas, caso.linhas);
        }
    }
}

TEST(Procedimentos, DistribuicaoRepartePorCanalOConsumoDoLocal)
{
    // Energy under place 1 (every place): channel 10 40, channel 5 30,
    // channel 4 20 and channel 1, without January history, 0: of 90.
    // Everything under place 2: water 500, demand 75 (channel 42) and
    // 16 + 25 = 41 (channel 41, its daily means), energy 30 and 20: of 666.
    const std::vector<CasoDeConsulta> casos = {
        {"energia do edifício",
            "select CANAL_ID, LOCAL_ID, cast(CONSUMO as numeric(18,2)), cast(PERCENTUAL as numeric(18,2)) "
            "from DISTRIBUICAO(1, 1, '2025-01-01', '2025-01-31')",
            {"10|10|40.00|44.44", "5|4|30.00|33.33", "4|3|20.00|22.22", "1|1|0.00|0.00"}},
        {"todas as variáveis do bloco",
            "select CANAL_ID, LOCAL_ID, cast(CONSUMO as numeric(18,2)), cast(PERCENTUAL as numeric(18,2)) "
            "from DISTRIBUICAO(2, null, '2025-01-01', '2025-01-31')",
            {"40|3|500.00|75.08", "42|4|75.00|11.26", "41|3|41.00|6.16", "5|4|30.00|4.50", "4|3|20.00|3.00"}},
    };
    for (int versao : {6, 28}) {
        SCOPED_TRACE(versao);
        const auto banco = bancoNaVersao(versao);
        gravarJaneiro(*banco, versao);
        verificarConsultas(*banco, casos);
    }
}

TEST(Procedimentos, AgrupamentoPorDiaMesEAnoSeparaAPonta)
{
    // Channel 10 with the peak window from 18:00 up to 21:00:
    //   2025-01-10 17h 1, 18h 2, 20h 4, 21h 8: peak 6, off-peak 9
    //   2025-01-11 18h 16: peak 16
    //   2025-02-03 19h 32: peak 32
    //   2026-01-05 18h 64: peak 64
    const std::vector<CasoDeConsulta> casos = {
        {"dia",
            "select DATA, cast(PONTA as numeric(18,2)), cast(FORA_PONTA as numeric(18,2)), "
            "cast(TOTAL as numeric(18,2)) from GRUPO_FP_DIA(10, '2025-01-10', '2025-01-11', '18:00:00', '21:00:00')",
            {"2025-01-10|6.00|9.00|15.00", "2025-01-11|16.00|0.00|16.00"}},
        {"dia sem janela de ponta",
            "select DATA, cast(PONTA as numeric(18,2)), cast(FORA_PONTA as numeric(18,2)), "
            "cast(TOTAL as numeric(18,2)) from GRUPO_FP_DIA(10, '2025-01-10', '2025-01-11', null, null)",
            {"2025-01-10|0.00|15.00|15.00", "2025-01-11|0.00|16.00|16.00"}},
        {"mês",
            "select DATA, cast(PONTA as numeric(18,2)), cast(FORA_PONTA as numeric(18,2)), "
            "cast(TOTAL as numeric(18,2)) from GRUPO_FP_MES(10, '2025-01-01', '2025-02-28', '18:00:00', '21:00:00')",
            {"2025-01-01|22.00|9.00|31.00", "2025-02-01|32.00|0.00|32.00"}},
        {"mês a partir do dia 11",
            "select DATA, cast(PONTA as numeric(18,2)), cast(FORA_PONTA as numeric(18,2)), "
            "cast(TOTAL as numeric(18,2)) from GRUPO_FP_MES(10, '2025-01-11', '2025-02-28', '18:00:00', '21:00:00')",
            {"2025-01-01|16.00|0.00|16.00", "2025-02-01|32.00|0.00|32.00"}},
        {"ano",
            "select DATA, cast(PONTA as numeric(18,2)), cast(FORA_PONTA as numeric(18,2)), "
            "cast(TOTAL as numeric(18,2)) from GRUPO_FP_ANO(10, '2025-01-01', '2026-12-31', '18:00:00', '21:00:00')",
            {"2025-01-01|54.00|9.00|63.00", "2026-01-01|64.00|0.00|64.00"}},
        {"ano a partir do dia 11",
            "select DATA, cast(PONTA as numeric(18,2)), cast(FORA_PONTA as numeric(18,2)), "
            "cast(TOTAL as numeric(18,2)) from GRUPO_FP_ANO(10, '2025-01-11', '2025-12-31', '18:00:00', '21:00:00')",
            {"2025-01-01|48.00|0.00|48.00"}},
    };
    for (int versao : {6, 14, 28}) {
        SCOPED_TRACE(versao);
        const auto banco = bancoNaVersao(versao);
        inserirHorarios(*banco,
            {{10, "2025-01-10 17:00:00", 1}, {10, "2025-01-10 18:00:00", 2}, {10, "2025-01-10 20:00:00", 4},
                {10, "2025-01-10 21:00:00", 8}, {10, "2025-01-11 18:00:00", 16}, {10, "2025-02-03 19:00:00", 32},
                {10, "2026-01-05 18:00:00", 64}});
        verificarConsultas(*banco, casos);
    }
}

TEST(Procedimentos, AgrupamentoEDistribuicaoSeguemAArvoreDeTags)
{
    // Energia: channel 10
    // ├─ Bloco 3: channels 4 and 6 (water)
    // │  └─ Apto 2: channel 5
    // └─ Servicos: channels 1 and 10 (10 in two tags)
    // Channel 7 belongs to no tag.
    //   4: 2025-01-10 18h 10 (peak), 2025-02-01 18h 100 (peak)
    //   5: 2025-01-10 08h 30
    //   6: 2025-01-10 20h 7 (peak)
    //   10: 2025-01-11 19h 25 (peak)
    //   1: 2025-01-11 21h 35 (the window ends at 21:00)
    //   7: 2025-01-10 18h 1000
    // January under Energia: day 10 peak 10 + 7, off-peak 30; day 11 peak 25,
    // off-peak 35; channel 10 once. February: 100.
    // Distribution of energy under Energia: Servicos 35 + 25 = 60, Bloco 3
    // 10 + 30 = 40, Energia's own channel 25; of 100, each channel once.
    // Under Bloco 3, every variable: Apto 2 30, Bloco 3's own 10 + 7 = 17,
    // of 47.
    const std::vector<CasoDeConsulta> casos = {
        {"dia da árvore",
            "select DATA, cast(PONTA as numeric(18,2)), cast(FORA_PONTA as numeric(18,2)), "
            "cast(TOTAL as numeric(18,2)) from GRUPO_FP_DIA(null, '2025-01-01', '2025-01-31', "
            "'18:00:00', '21:00:00', {Energia})",
            {"2025-01-10|17.00|30.00|47.00", "2025-01-11|25.00|35.00|60.00"}},
        {"dia de um ramo",
            "select DATA, cast(PONTA as numeric(18,2)), cast(FORA_PONTA as numeric(18,2)), "
            "cast(TOTAL as numeric(18,2)) from GRUPO_FP_DIA(null, '2025-01-01', '2025-01-31', "
            "'18:00:00', '21:00:00', {Bloco 3})",
            {"2025-01-10|17.00|30.00|47.00"}},
        {"dia de outro ramo",
            "select DATA, cast(PONTA as numeric(18,2)), cast(FORA_PONTA as numeric(18,2)), "
            "cast(TOTAL as numeric(18,2)) from GRUPO_FP_DIA(null, '2025-01-01', '2025-01-31', "
            "'18:00:00', '21:00:00', {Servicos})",
            {"2025-01-11|25.00|35.00|60.00"}},
        {"canal dado vence a tag",
            "select DATA, cast(PONTA as numeric(18,2)), cast(FORA_PONTA as numeric(18,2)), "
            "cast(TOTAL as numeric(18,2)) from GRUPO_FP_DIA(4, '2025-01-01', '2025-01-31', "
            "'18:00:00', '21:00:00', {Energia})",
            {"2025-01-10|10.00|0.00|10.00"}},
        {"mês da árvore",
            "select DATA, cast(PONTA as numeric(18,2)), cast(FORA_PONTA as numeric(18,2)), "
            "cast(TOTAL as numeric(18,2)) from GRUPO_FP_MES(null, '2025-01-01', '2025-02-28', "
            "'18:00:00', '21:00:00', {Energia})",
            {"2025-01-01|42.00|65.00|107.00", "2025-02-01|100.00|0.00|100.00"}},
        {"ano da árvore",
            "select DATA, cast(PONTA as numeric(18,2)), cast(FORA_PONTA as numeric(18,2)), "
            "cast(TOTAL as numeric(18,2)) from GRUPO_FP_ANO(null, '2025-01-01', '2025-12-31', "
            "'18:00:00', '21:00:00', {Energia})",
            {"2025-01-01|142.00|65.00|207.00"}},
        {"distribuição da energia",
            "select NOME, cast(CONSUMO as numeric(18,2)), cast(PERCENTUAL as numeric(18,2)) "
            "from DISTRIBUICAO_TAG({Energia}, 1, '2025-01-01', '2025-01-31')",
            {"Servicos|60.00|60.00", "Bloco 3|40.00|40.00", "Energia|25.00|25.00"}},
        {"distribuição de um ramo",
            "select NOME, cast(CONSUMO as numeric(18,2)), cast(PERCENTUAL as numeric(18,2)) "
            "from DISTRIBUICAO_TAG({Bloco 3}, null, '2025-01-01', '2025-01-31')",
            {"Apto 2|30.00|63.83", "Bloco 3|17.00|36.17"}},
    };
    for (int versao : {14, 28}) {
        SCOPED_TRACE(versao);
        const auto banco = bancoNaVersao(versao);
        banco->executar({QStringLiteral("insert into TAGS (NOME, TIPO, PARENT_ID) values ('Energia', 1, -1)"),
            QStringLiteral("insert into TAGS (NOME, TIPO, PARENT_ID) select 'Bloco 3', 1, TAG_ID from TAGS where NOME "
                           "= 'Energia'"),
            QStringLiteral("insert into TAGS (NOME, TIPO, PARENT_ID) select 'Servicos', 1, TAG_ID from TAGS where NOME "
                           "= 'Energia'"),
            QStringLiteral(
                "insert into TAGS (NOME, TIPO, PARENT_ID) select 'Apto 2', 1, TAG_ID from TAGS where NOME = 'Bloco 3'"),
            QStringLiteral(
                "insert into TAGS_CANAIS (TAG_ID, CANAL_ID) select TAG_ID, 10 from TAGS where NOME = 'Energia'"),
            QStringLiteral(
                "insert into TAGS_CANAIS (TAG_ID, CANAL_ID) select TAG_ID, 4 from TAGS where NOME = 'Bloco 3'"),
            QStringLiteral(
                "insert into TAGS_CANAIS (TAG_ID, CANAL_ID) select TAG_ID, 6 from TAGS where NOME = 'Bloco 3'"),
            QStringLiteral(
                "insert into TAGS_CANAIS (TAG_ID, CANAL_ID) select TAG_ID, 5 from TAGS where NOME = 'Apto 2'"),
            QStringLiteral(
                "insert into TAGS_CANAIS (TAG_ID, CANAL_ID) select TAG_ID, 1 from TAGS where NOME = 'Servicos'"),
            QStringLiteral(
                "insert into TAGS_CANAIS (TAG_ID, CANAL_ID) select TAG_ID, 10 from TAGS where NOME = 'Servicos'")});
        gravarLeituras(*banco, versao,
            {{4, "2025-01-10 18:00:00", 10}, {4, "2025-02-01 18:00:00", 100}, {5, "2025-01-10 08:00:00", 30},
                {6, "2025-01-10 20:00:00", 7}, {10, "2025-01-11 19:00:00", 25}, {1, "2025-01-11 21:00:00", 35},
                {7, "2025-01-10 18:00:00", 1000}});
        std::map<QString, QString> chaves;
        for (const char* nome : {"Energia", "Bloco 3", "Servicos"})
            chaves[QStringLiteral("{%1}").arg(QString::fromUtf8(nome))] = banco->valor(
                QStringLiteral("select TAG_ID from TAGS where NOME = '%1'").arg(QString::fromUtf8(nome)));
        verificarConsultas(*banco, casos, chaves);
    }
}

// ---------------------------------------------------------------------------
// Place parameters

TEST(Procedimentos, ReadParameterLeUmParametroDoLocal)
{
    const std::vector<CasoDeConsulta> casos = {
        {"PARAM1", "select cast(VALOR as numeric(18,2)) from READ_PARAMETER(3, 1)", {"12.50"}},
        {"PARAM10", "select cast(VALOR as numeric(18,2)) from READ_PARAMETER(3, 10)", {"7.00"}},
        {"parâmetro sem valor", "select cast(VALOR as numeric(18,2)) from READ_PARAMETER(3, 4)", {"<null>"}},
        {"local inexistente", "select cast(VALOR as numeric(18,2)) from READ_PARAMETER(99, 1)", {"<null>"}},
        {"número acima de 10", "select cast(VALOR as numeric(18,2)) from READ_PARAMETER(3, 11)", {"<null>"}},
        {"número zero", "select cast(VALOR as numeric(18,2)) from READ_PARAMETER(3, 0)", {"<null>"}},
        {"executado", "execute procedure READ_PARAMETER 3, 10", {"7"}},
    };
    for (int versao : {25, 28}) {
        SCOPED_TRACE(versao);
        const auto banco = bancoNaVersao(versao);
        banco->executar(QStringLiteral("update LOCAIS set PARAM1 = 12.5, PARAM10 = 7 where LOCAL_ID = 3"));
        verificarConsultas(*banco, casos);
    }
}

// ---------------------------------------------------------------------------
// Rights at the last version

// The calls above run as the users the steps granted them to, most of them
// granted before a later file redefined the procedure. These users hold every
// right on the tables the procedures read and write, but not the right to
// run them: the engine refuses them, so the calls above do prove the grants.
TEST(Procedimentos, UsuarioSemDireitoNaoExecuta)
{
    struct Caso {
        const char* usuario;
        const char* chamada;
        const char* procedimento;
    };
    const std::vector<Caso> casos = {
        {"CLIENTAPP", "execute procedure RATEIO_CONSUMO 10", "RATEIO_CONSUMO"},
        {"CLIENTAPP", "execute procedure RATEIO_PARAMETRO 10", "RATEIO_PARAMETRO"},
        {"CLIENTAPP", "execute procedure RATEIO_DEMANDA 10", "RATEIO_DEMANDA"},
        {"COMMSVC", "execute procedure RATEIO_DIVISAO 10", "RATEIO_DIVISAO"},
        {"COMMSVC", "select VALOR from READ_PARAMETER(3, 1)", "READ_PARAMETER"},
        {"CLIENTAPP", "select TAG_ID from DISTRIBUICAO_TAG(1, 1, '2025-01-01', '2025-01-31')", "DISTRIBUICAO_TAG"},
        {"CLIENTAPP", "select TOTAL from GRUPO_FP_DIA(4, '2025-01-01', '2025-01-31', null, null)", "GRUPO_FP_DIA"},
        {"CLIENTAPP", "execute procedure ATUALIZA_HISTMES 4, '2025-01-01'", "ATUALIZA_HISTMES"},
    };
    const auto banco = bancoNaVersao(28);
    montarRateio(*banco, 28, energia34);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.chamada);
        try {
            comoUsuario(*banco, QString::fromUtf8(caso.usuario), QString::fromUtf8(caso.chamada));
            ADD_FAILURE() << caso.usuario << " executou sem direito";
        } catch (const Erro& e) {
            EXPECT_TRUE(e.textoCompleto().contains(QStringLiteral("no permission for EXECUTE access to PROCEDURE %1")
                                                       .arg(QString::fromUtf8(caso.procedimento))))
                << e.textoCompleto().toStdString();
        }
    }
    EXPECT_EQ(resultados(*banco), QStringList());
}

// The files gave RATEIO the right to run the apportionment procedures, and
// these the right to run READ_PARAMETER; every later file altered them in
// place. COMMSVC, given here the rights CONFIGAPP holds on the group and
// tariff tables but no right on any apportionment procedure, gets every kind
// of apportionment computed once it may run RATEIO.
TEST(Procedimentos, RateioConservaOsDireitosDadosAEle)
{
    struct Caso {
        const char* nome;
        Rateio rateio;
        const char* total;
        QStringList resultados;
    };
    const std::vector<Caso> casos = {
        {"consumo com mínimo", com(energia34, 0, "null", "3"), "100", {"3|50.00|62.50|62.50", "4|30.00|37.50|37.50"}},
        {"divisão", com(energia34, 1, "null"), "100", {"3|<null>|50.00|50.00", "4|<null>|50.00|50.00"}},
        {"PARAM10", com(pesos, 2, "10"), "100", {"3|7.00|70.00|70.00", "4|3.00|30.00|30.00", "10|0.00|0.00|0.00"}},
        {"tarifa com mínimo", com(energia34, 3, "{convencional}", "3"), "64",
            {"3|50.00|62.50|40.00", "4|30.00|37.50|24.00"}},
        {"demanda com mínimo", com(demanda34, 4, "null", "3"), "100", {"3|50.00|40.00|40.00", "4|75.00|60.00|60.00"}},
        {"tarifa e demanda com mínimo", com(demanda34, 5, "{convencional}", "3"), "100",
            {"3|50.00|40.00|40.00", "4|75.00|60.00|60.00"}},
    };
    const QString comoCommsvc = QStringLiteral("COMMSVC");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto banco = bancoNaVersao(28);
        montarRateio(*banco, 28, caso.rateio);
        banco->executar({QStringLiteral("grant all on RATEIO_GRUPOEXECS to COMMSVC"),
            QStringLiteral("grant all on RATEIO_EXECCUSTOS to COMMSVC"),
            QStringLiteral("grant select on TARIFAS_VALORES to COMMSVC")});
        EXPECT_THROW(comoUsuario(*banco, comoCommsvc, QStringLiteral("execute procedure RATEIO 10")), Erro);
        banco->executar(QStringLiteral("grant execute on procedure RATEIO to COMMSVC"));
        for (const char* procedimento : {"RATEIO_CONSUMO", "RATEIO_DIVISAO", "RATEIO_PARAMETRO", "RATEIO_TARIFA",
                 "RATEIO_DEMANDA", "RATEIO_TARIFA_DEMANDA"})
            EXPECT_THROW(
                comoUsuario(*banco, comoCommsvc, QStringLiteral("execute procedure %1 10").arg(procedimento)), Erro)
                << procedimento;
        if (const auto saida = chamar(*banco, comoCommsvc, QStringLiteral("execute procedure RATEIO 10"))) {
            EXPECT_EQ(*saida, QStringList{caso.total});
        }
        EXPECT_EQ(resultados(*banco), caso.resultados);
    }
}

} // namespace
