// Versions 1 and 2: the INFO table that carries the schema version, holidays,
// tags, delete cascades by trigger, the first apportionment procedures and one
// uniform set of table rights for the three application users.

#include "motor/execucao/Atualizador.h"
#include "migrations/Passos.h"

namespace {

using enum Tipo;

}  // namespace

// One transaction, no departures.
const Passo versao1{1, {
    {1, "Criando tabela INFO...",                     sql, R"(CREATE TABLE "INFO" ( "PARAM" VARCHAR(32) NOT NULL, "VALOR" VARCHAR(64) NOT NULL, PRIMARY KEY ("PARAM") );)"},
    {2, "Alterando permissões da tabela INFO...",     sql, "grant all on INFO to user CLIENTAPP;"},
    {3, "Alterando tabela PERIODOS...",               sql, "alter table PERIODOS add DIAS integer default 255 not null;"},
    {4, "Criando tabela FERIADOS...",                 sql, R"(CREATE TABLE "FERIADOS" ("DATA" DATE NOT NULL, "DESCRICAO" VARCHAR(64), PRIMARY KEY ("DATA"));)"},
    {5, "Alterando permissões da tabela FERIADOS...", sql, "grant all on FERIADOS to user CLIENTAPP;"},
    {6, "Alterando trigger HISTORICOS_D...",          sql, "CREATE TRIGGER TRIG_HISTORICOS_D_2 FOR HISTORICOS_D AFTER UPDATE AS BEGIN execute procedure ATUALIZA_HISTMES new.CANAL_ID, new.DATA; END"},
}, {
    {tabela("INFO"), coluna("PERIODOS", "DIAS"), tabela("FERIADOS"), gatilho("TRIG_HISTORICOS_D_2")},
}};

// Runs the six steps in list order, and that order matters: INFO and FERIADOS must exist before
// steps 2 and 5 can grant rights on them. PERIODOS, HISTORICOS_D and the procedure
// ATUALIZA_HISTMES are not created here, so they must already be in the database. DIAS is NOT
// NULL, so it carries the default 255 to give rows already in PERIODOS a value. The new trigger
// fires after an update and passes the row's new CANAL_ID and DATA to the procedure. The closing
// group names the four objects these steps leave behind; the two grants have no entry there.
bool Atualizador::AtualizarVersao1() { return aplicar(versao1); }

// The seed rows of CONFIGS and the initial flags fill a table and columns
// created above, so they run on a second transaction after a commit.
const Passo versao2{2, {
    {           1, "Criando generators...",                         sql,        "CREATE GENERATOR GEN_TAGID;"},
    {           2, "Criando tabela TAGS...",                        sql,        R"(CREATE TABLE "TAGS" ("TAG_ID" INTEGER NOT NULL, "NOME" VARCHAR(32) NOT NULL, PRIMARY KEY ("TAG_ID"));)"},
    {           3, "Criando indices da tabela TAGS...",             sql,        "CREATE UNIQUE INDEX IDX_TAGS_1 ON TAGS (NOME);"},
    {           4, "Criando tabela TAGS_CANAIS...",                 sql,        R"(CREATE TABLE "TAGS_CANAIS" ("TAG_ID" INTEGER NOT NULL, "CANAL_ID" INTEGER NOT NULL);)"},
    {           5, "Alterando permissões da tabela TAGS_CANAIS...", sql,        "grant all on TAGS_CANAIS to user CLIENTAPP;"},
    {           6, "Criando indices da tabela TAGS_CANAIS...",      sql,        "CREATE INDEX IDX_TAGSCANAIS_1 ON TAGS_CANAIS (CANAL_ID);"},
    {           7, "Criando triggers tabela TAGS...",               sql,        "CREATE TRIGGER TRIG_TAGS_1 FOR TAGS BEFORE INSERT AS BEGIN new.TAG_ID = GEN_ID(GEN_TAGID, 1); END"},
    // Firebird 3: the trigger may draw from its generator only with the right to use it.
    firebird3(7, sql, "GRANT USAGE ON GENERATOR GEN_TAGID TO TRIGGER TRIG_TAGS_1"),
    {           8, semLinha,                                        sql,        "CREATE TRIGGER TRIG_TAGS_2 FOR TAGS BEFORE DELETE AS BEGIN delete from TAGS_CANAIS where TAG_ID = old.TAG_ID; END"},
    {           9, "Alterando permissões da tabela TAGS...",        sql,        "grant all on TAGS to user CLIENTAPP;"},
    {          10, "Alterando triggers tabela RATEIOS...",          sql,        "CREATE TRIGGER TRIG_RATEIOS_2 FOR RATEIOS BEFORE DELETE AS BEGIN delete from RATEIO_PARTICIPANTES where RATEIO_ID = old.RATEIO_ID; delete from RATEIO_ITENS where RATEIO_ID = old.RATEIO_ID; delete from RATEIO_EXECS where RATEIO_ID = old.RATEIO_ID; END"},
    {          11, semLinha,                                        sql,        "CREATE TRIGGER TRIG_RATEIOSEXEC_2 FOR RATEIO_EXECS BEFORE DELETE AS BEGIN delete from RATEIO_EXECITENS where EXEC_ID = old.EXEC_ID; delete from RATEIO_RESULTADOS where EXEC_ID = old.EXEC_ID; END"},
    {          12, "Alterando tabela LOCAIS...",                    sql,        "ALTER TABLE LOCAIS ADD PARAM1 FLOAT, ADD PARAM2 FLOAT, ADD PARAM3 FLOAT, ADD PARAM4 FLOAT, ADD PARAM5 FLOAT"},
    {          13, "Criando tabela CONFIGS...",                     sql,        "CREATE TABLE CONFIGS (PARAM_NAME VARCHAR(16) NOT NULL, PARAM_VALUE VARCHAR(32) NOT NULL, PRIMARY KEY (PARAM_NAME));"},
    {          14, semLinha,                                        sql,        "GRANT ALL ON CONFIGS TO USER CLIENTAPP, CONFIGAPP;"},
    {          15, "Alterando tabela RATEIOS...",                   sql,        "ALTER TABLE RATEIOS ADD PARAM SMALLINT"},
    {          16, "Alterando tabela RATEIO_EXECS...",              sql,        "ALTER TABLE RATEIO_EXECS ADD VALIDADO CHAR(1);"},
    {          17, "Criando triggers tabela INTERFACES...",         sql,        "CREATE TRIGGER TRIG_INTERFACES_2 FOR INTERFACES BEFORE DELETE AS BEGIN delete from DRIVERS where INTERFACE_ID = old.INTERFACE_ID; END"},
    {          18, "Criando triggers tabela DRIVERS...",            sql,        "CREATE TRIGGER TRIG_DRIVERS_2 FOR DRIVERS BEFORE DELETE AS BEGIN delete from EQUIPAMENTOS where DRIVER_ID = old.DRIVER_ID; END"},
    {          19, "Alterando tabela ALARMES...",                   sql,        "ALTER TABLE ALARMES ADD RECONHECIDO CHAR(1)"},
    {          20, "Alterando procedimentos dos rateios...",        arquivoSql, "update2_0.sql"},
    {          21, semLinha,                                        sql,        "GRANT SELECT ON RATEIOS TO PROCEDURE RATEIO_CONSUMOIND"},
    {          22, semLinha,                                        sql,        "GRANT SELECT ON RATEIO_PARTICIPANTES TO PROCEDURE RATEIO_CONSUMOIND"},
    {          23, semLinha,                                        sql,        "GRANT SELECT ON LOCAIS TO PROCEDURE RATEIO_CONSUMOIND"},
    {          24, semLinha,                                        sql,        "GRANT SELECT ON HISTORICOS_H TO PROCEDURE RATEIO_CONSUMOIND"},
    {          25, semLinha,                                        sql,        "GRANT SELECT ON CANAIS TO PROCEDURE RATEIO_CONSUMOIND"},
    {          26, semLinha,                                        sql,        "GRANT SELECT ON LOCAIS_FLAT TO PROCEDURE RATEIO_CONSUMOIND"},
    {          27, semLinha,                                        sql,        "GRANT SELECT,INSERT,UPDATE ON RATEIO_RESULTADOS TO PROCEDURE RATEIO_CONSUMOIND"},
    {          28, semLinha,                                        sql,        "GRANT SELECT ON RATEIO_EXECITENS TO PROCEDURE RATEIO_CONSUMOIND"},
    {          29, semLinha,                                        sql,        "GRANT SELECT ON RATEIO_ITENS TO PROCEDURE RATEIO_CONSUMOIND"},
    {          30, semLinha,                                        sql,        "GRANT EXECUTE ON PROCEDURE RATEIO_CONSUMOIND TO CONFIGAPP"},
    {          31, "Criando procedure RATEIO_DIVISAO...",           arquivoSql, "update2_1.sql"},
    {          32, "Alterando permissões para procedure...",        sql,        "GRANT ALL ON RATEIO_EXECITENS TO PROCEDURE RATEIO_DIVISAO"},
    {          33, semLinha,                                        sql,        "GRANT ALL ON RATEIO_EXECS TO PROCEDURE RATEIO_DIVISAO"},
    {          34, semLinha,                                        sql,        "GRANT ALL ON RATEIO_ITENS TO PROCEDURE RATEIO_DIVISAO"},
    {          35, semLinha,                                        sql,        "GRANT ALL ON RATEIO_PARTICIPANTES TO PROCEDURE RATEIO_DIVISAO"},
    {          36, semLinha,                                        sql,        "GRANT ALL ON RATEIO_RESULTADOS TO PROCEDURE RATEIO_DIVISAO"},
    {          37, semLinha,                                        sql,        "GRANT EXECUTE ON PROCEDURE RATEIO_DIVISAO TO USER CLIENTAPP"},
    {          38, "Alterando permissões do DB...",                 sql,        "REVOKE ALL ON ALARMES FROM CLIENTAPP"},
    {          39, semLinha,                                        sql,        "REVOKE ALL ON CANAIS FROM CLIENTAPP"},
    {          40, semLinha,                                        sql,        "REVOKE ALL ON CLIENTES FROM CLIENTAPP"},
    {          41, semLinha,                                        sql,        "REVOKE ALL ON DRIVERS FROM CLIENTAPP"},
    {          42, semLinha,                                        sql,        "REVOKE ALL ON EQUIPAMENTOS FROM CLIENTAPP"},
    {          43, semLinha,                                        sql,        "REVOKE ALL ON FERIADOS FROM CLIENTAPP"},
    {          44, semLinha,                                        sql,        "REVOKE ALL ON HISTORICOS_D FROM CLIENTAPP"},
    {          45, semLinha,                                        sql,        "REVOKE ALL ON HISTORICOS_H FROM CLIENTAPP"},
    {          46, semLinha,                                        sql,        "REVOKE ALL ON HISTORICOS_M FROM CLIENTAPP"},
    {          47, semLinha,                                        sql,        "REVOKE ALL ON INFO FROM CLIENTAPP"},
    {          48, semLinha,                                        sql,        "REVOKE ALL ON INTERFACES FROM CLIENTAPP"},
    {          49, semLinha,                                        sql,        "REVOKE ALL ON LOCAIS FROM CLIENTAPP"},
    {          50, semLinha,                                        sql,        "REVOKE ALL ON LOCAIS_FLAT FROM CLIENTAPP"},
    {          51, semLinha,                                        sql,        "REVOKE ALL ON LOCAISCLIENTE FROM CLIENTAPP"},
    {          52, semLinha,                                        sql,        "REVOKE ALL ON PERIODOS FROM CLIENTAPP"},
    {          53, semLinha,                                        sql,        "REVOKE ALL ON RATEIO_EXECITENS FROM CLIENTAPP"},
    {          54, semLinha,                                        sql,        "REVOKE ALL ON RATEIO_EXECS FROM CLIENTAPP"},
    {          55, semLinha,                                        sql,        "REVOKE ALL ON RATEIO_ITENS FROM CLIENTAPP"},
    {          56, semLinha,                                        sql,        "REVOKE ALL ON RATEIO_PARTICIPANTES FROM CLIENTAPP"},
    {          57, semLinha,                                        sql,        "REVOKE ALL ON RATEIO_RESULTADOS FROM CLIENTAPP"},
    {          58, semLinha,                                        sql,        "REVOKE ALL ON RATEIOS FROM CLIENTAPP"},
    {          59, semLinha,                                        sql,        "REVOKE ALL ON TAGS FROM CLIENTAPP"},
    {          60, semLinha,                                        sql,        "REVOKE ALL ON TAGS_CANAIS FROM CLIENTAPP"},
    {          61, semLinha,                                        sql,        "REVOKE ALL ON USUARIOS FROM CLIENTAPP"},
    {          62, semLinha,                                        sql,        "REVOKE ALL ON VARIAVEIS FROM CLIENTAPP"},
    {          63, semLinha,                                        sql,        "GRANT ALL ON ALARMES TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          64, semLinha,                                        sql,        "GRANT ALL ON CANAIS TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          65, semLinha,                                        sql,        "GRANT ALL ON CLIENTES TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          66, semLinha,                                        sql,        "GRANT ALL ON DRIVERS TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          67, semLinha,                                        sql,        "GRANT ALL ON EQUIPAMENTOS TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          68, semLinha,                                        sql,        "GRANT ALL ON FERIADOS TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          69, semLinha,                                        sql,        "GRANT ALL ON HISTORICOS_D TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          70, semLinha,                                        sql,        "GRANT ALL ON HISTORICOS_H TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          71, semLinha,                                        sql,        "GRANT ALL ON HISTORICOS_M TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          72, semLinha,                                        sql,        "GRANT ALL ON INFO TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          73, semLinha,                                        sql,        "GRANT ALL ON INTERFACES TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          74, semLinha,                                        sql,        "GRANT ALL ON LOCAIS TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          75, semLinha,                                        sql,        "GRANT ALL ON LOCAIS_FLAT TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          76, semLinha,                                        sql,        "GRANT ALL ON LOCAISCLIENTE TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          77, semLinha,                                        sql,        "GRANT ALL ON PERIODOS TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          78, semLinha,                                        sql,        "GRANT ALL ON RATEIO_EXECITENS TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          79, semLinha,                                        sql,        "GRANT ALL ON RATEIO_EXECS TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          80, semLinha,                                        sql,        "GRANT ALL ON RATEIO_ITENS TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          81, semLinha,                                        sql,        "GRANT ALL ON RATEIO_PARTICIPANTES TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          82, semLinha,                                        sql,        "GRANT ALL ON RATEIO_RESULTADOS TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          83, semLinha,                                        sql,        "GRANT ALL ON RATEIOS TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          84, semLinha,                                        sql,        "GRANT ALL ON TAGS TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          85, semLinha,                                        sql,        "GRANT ALL ON TAGS_CANAIS TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          86, semLinha,                                        sql,        "GRANT ALL ON USUARIOS TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {          87, semLinha,                                        sql,        "GRANT ALL ON VARIAVEIS TO CLIENTAPP, CONFIGAPP, COMMSVC"},
    {foraDaTabela, "Aplicando alterações ao DB...",                 novaTransacao},
    {          88, "Inicializando dados da tabela CONFIGS...",      sql,        "INSERT INTO CONFIGS (PARAM_NAME, PARAM_VALUE) VALUES('PARAM1_NAME', 'Parâmetro 1');"},
    {          89, semLinha,                                        sql,        "INSERT INTO CONFIGS (PARAM_NAME, PARAM_VALUE) VALUES('PARAM2_NAME', 'Parâmetro 2');"},
    {          90, semLinha,                                        sql,        "INSERT INTO CONFIGS (PARAM_NAME, PARAM_VALUE) VALUES('PARAM3_NAME', 'Parâmetro 3');"},
    {          91, semLinha,                                        sql,        "INSERT INTO CONFIGS (PARAM_NAME, PARAM_VALUE) VALUES('PARAM4_NAME', 'Parâmetro 4');"},
    {          92, semLinha,                                        sql,        "INSERT INTO CONFIGS (PARAM_NAME, PARAM_VALUE) VALUES('PARAM5_NAME', 'Parâmetro 5');"},
    {          93, "Inicializando dados da tabela RATEIO_EXECS...", sql,        "UPDATE RATEIO_EXECS SET VALIDADO = 'S'"},
    {          94, "Inicializando dados da tabela ALARMES...",      sql,        "UPDATE ALARMES SET RECONHECIDO = 'N'"},
}, {
    {gerador("GEN_TAGID"), tabela("TAGS"), indice("IDX_TAGS_1"), tabela("TAGS_CANAIS"), indice("IDX_TAGSCANAIS_1"),
     gatilho("TRIG_TAGS_1"), gatilho("TRIG_TAGS_2"), gatilho("TRIG_RATEIOS_2"), gatilho("TRIG_RATEIOSEXEC_2"),
     coluna("LOCAIS", "PARAM1"), coluna("LOCAIS", "PARAM5"), tabela("CONFIGS"), coluna("RATEIOS", "PARAM"),
     coluna("RATEIO_EXECS", "VALIDADO"), gatilho("TRIG_INTERFACES_2"), gatilho("TRIG_DRIVERS_2"),
     coluna("ALARMES", "RECONHECIDO"), procedimento("RATEIO_CONSUMOIND"), procedimento("RATEIO_DIVISAO")},
    {linha("CONFIGS", "PARAM_NAME = 'PARAM1_NAME'"), linha("CONFIGS", "PARAM_NAME = 'PARAM2_NAME'"),
     linha("CONFIGS", "PARAM_NAME = 'PARAM3_NAME'"), linha("CONFIGS", "PARAM_NAME = 'PARAM4_NAME'"),
     linha("CONFIGS", "PARAM_NAME = 'PARAM5_NAME'")},
}};

// Steps 38 to 62 must precede 63 to 87: each revoke is paired with a grant 25 steps later, as
// ALARMES is at 38 and 63, and a revoke run last would strip CLIENTAPP of the table. Deletes
// cascade through triggers: removing an INTERFACES row deletes its DRIVERS rows, whose own trigger
// deletes their EQUIPAMENTOS rows; RATEIOS reaches RATEIO_RESULTADOS through RATEIO_EXECS
// likewise. The object groups follow the two transactions, with the CONFIGS rows in the second.
// PARAM1 and PARAM5 stand for all five LOCAIS columns, which one statement adds. Steps 93 and 94
// fill columns that start out null.
bool Atualizador::AtualizarVersao2() { return aplicar(versao2); }
