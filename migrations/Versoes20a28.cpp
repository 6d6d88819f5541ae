// Versions 20 to 28: block and unit codes for clients and places, totalisers
// and export parameters tied to a variable and a place, the tables of the
// outside analytics services, the minimum-consumption parameter with its
// apportionment procedures, and the web logins of clients.

#include "migrations/Passos.h"

namespace {

using enum Tipo;

// Passed as the last value of each version from 20 to 28; versions 3 to 19 leave that value out.
// Being constexpr, the pointer is set before any run-time initialisation, so the step constants
// below can use it whatever order they are built in.
constexpr const char* atualizandoVersao = "Atualizando versão...";

}  // namespace

// Two transactions, one for each table, and the two groups of checks follow the same order: the
// first names the columns of CLIENTES, the second those of LOCAIS. If action 4 fails, action 3 is
// undone with it but the CLIENTES columns stay. ADD fails on a column that already exists, so a
// committed half cannot simply be run again. The columns accept null, so filled tables need no
// default. Char pads with blanks: 'B1' in GOSOFT_BLOCO is stored as 'B1' and two spaces.
const Passo versao20{20, {
    {1, "Atualizando tabela CLIENTES...", sql, "ALTER TABLE CLIENTES ADD GOSOFT_BLOCO Char(4)"},
    {2, semLinha, sql, "ALTER TABLE CLIENTES ADD GOSOFT_UNIDADE Char(6)"},
    {foraDaTabela, semLinha, novaTransacao},
    {3, "Atualizando tabela LOCAIS...", sql, "ALTER TABLE LOCAIS ADD GOSOFT_BLOCO Char(4)"},
    {4, semLinha, sql, "ALTER TABLE LOCAIS ADD GOSOFT_UNIDADE Char(6)"},
}, {
    {coluna("CLIENTES", "GOSOFT_BLOCO"), coluna("CLIENTES", "GOSOFT_UNIDADE")},
    {coluna("LOCAIS", "GOSOFT_BLOCO"), coluna("LOCAIS", "GOSOFT_UNIDADE")},
}, atualizandoVersao};


// One transaction per statement: each column is committed before it is
// filled, and each filled column before its foreign key is declared.
const Passo versao21{21, {
    // Firebird 3: every row present gets the 0 that action 2 would give it; the default goes on the next transaction.
    {1, "Atualizando tabela TOTALIZADORES...", substituida, "ALTER TABLE TOTALIZADORES ADD VAR_ID Integer NOT NULL"},
    firebird3(1, sql, "ALTER TABLE TOTALIZADORES ADD VAR_ID Integer DEFAULT 0 NOT NULL"),
    {foraDaTabela, semLinha, novaTransacao},
    firebird3(2, sql, "ALTER TABLE TOTALIZADORES ALTER VAR_ID DROP DEFAULT"),
    {2, semLinha, sql, "UPDATE TOTALIZADORES SET VAR_ID = 0 WHERE VAR_ID IS NULL"},
    {foraDaTabela, semLinha, novaTransacao},
    {3, semLinha, sql, "ALTER TABLE TOTALIZADORES ADD LOCAL_ID Integer"},
    {foraDaTabela, semLinha, novaTransacao},
    {4, semLinha, sql, "alter table TOTALIZADORES add constraint FK_TOTALIZADORES_1 foreign key (VAR_ID) references VARIAVEIS (VAR_ID) on update CASCADE on delete CASCADE"},
    {foraDaTabela, semLinha, novaTransacao},
    {5, semLinha, sql, "ALTER TABLE TOTALIZADORES DROP CONSTRAINT PK_TOTALIZADORES_0"},
    {foraDaTabela, semLinha, novaTransacao},
    {6, "Atualizando tabela TOTALIZADORES_ANTERIORES...", substituida, "ALTER TABLE TOTALIZADORES_ANTERIORES ADD VAR_ID Integer NOT NULL"},
    firebird3(6, sql, "ALTER TABLE TOTALIZADORES_ANTERIORES ADD VAR_ID Integer DEFAULT 0 NOT NULL"),
    {foraDaTabela, semLinha, novaTransacao},
    firebird3(7, sql, "ALTER TABLE TOTALIZADORES_ANTERIORES ALTER VAR_ID DROP DEFAULT"),
    {7, semLinha, sql, "UPDATE TOTALIZADORES_ANTERIORES SET VAR_ID = 0 WHERE VAR_ID IS NULL"},
    {foraDaTabela, semLinha, novaTransacao},
    {8, semLinha, sql, "ALTER TABLE TOTALIZADORES_ANTERIORES ADD LOCAL_ID Integer"},
    {foraDaTabela, semLinha, novaTransacao},
    {9, semLinha, sql, "alter table TOTALIZADORES_ANTERIORES add constraint FK_TOTALIZADORESANTERIORES_1 foreign key (VAR_ID) references VARIAVEIS (VAR_ID) on update CASCADE on delete CASCADE"},
    {foraDaTabela, semLinha, novaTransacao},
    {10, semLinha, sql, "ALTER TABLE TOTALIZADORES_ANTERIORES DROP CONSTRAINT PK_TOTALIZADORESANTERIORES_0"},
    {foraDaTabela, semLinha, novaTransacao},
    {11, "Criando generator...", sql, "CREATE GENERATOR GEN_TOTALIZADOR_VARID"},
}, {
    {coluna("TOTALIZADORES", "VAR_ID"), colunaComPadrao("TOTALIZADORES", "VAR_ID")},
    {sem(colunaComPadrao("TOTALIZADORES", "VAR_ID"))},
    {coluna("TOTALIZADORES", "LOCAL_ID")},
    {restricao("FK_TOTALIZADORES_1")},
    {sem(restricao("PK_TOTALIZADORES_0"))},
    {coluna("TOTALIZADORES_ANTERIORES", "VAR_ID"), colunaComPadrao("TOTALIZADORES_ANTERIORES", "VAR_ID")},
    {sem(colunaComPadrao("TOTALIZADORES_ANTERIORES", "VAR_ID"))},
    {coluna("TOTALIZADORES_ANTERIORES", "LOCAL_ID")},
    {restricao("FK_TOTALIZADORESANTERIORES_1")},
    {sem(restricao("PK_TOTALIZADORESANTERIORES_0"))},
    {gerador("GEN_TOTALIZADOR_VARID")},
}, atualizandoVersao};


// Four transactions, matched one to one by the four groups of checks. The default counts as
// present in the first group and as absent in the second, which tells the two states apart. Once
// it is gone, an insert that leaves out VAR_ID fails. After action 3, EQUIP_ID no longer
// identifies a single row: equipment 7 may have one row for variable 0 and another for 201.
// EQUIP_ID keeps its NOT NULL and its foreign key. Unlike version 21, no foreign key is put on
// VAR_ID, so the 0 needs no matching row in VARIAVEIS.
const Passo versao22{22, {
    // Firebird 3: as in version 21, the rows present get the 0 of action 2 and the default goes on the next transaction.
    {1, "Atualizando tabela PARAMSEXPORTACAO...", substituida, "ALTER TABLE PARAMSEXPORTACAO ADD VAR_ID Integer NOT NULL"},
    firebird3(1, sql, "ALTER TABLE PARAMSEXPORTACAO ADD VAR_ID Integer DEFAULT 0 NOT NULL"),
    {foraDaTabela, semLinha, novaTransacao},
    firebird3(2, sql, "ALTER TABLE PARAMSEXPORTACAO ALTER VAR_ID DROP DEFAULT"),
    {2, semLinha, sql, "UPDATE PARAMSEXPORTACAO SET VAR_ID = '0' WHERE VAR_ID IS NULL"},
    {foraDaTabela, semLinha, novaTransacao},
    {3, semLinha, sql, "ALTER TABLE PARAMSEXPORTACAO DROP CONSTRAINT PK_PARAMSEXPORTACAO_0"},
    {foraDaTabela, semLinha, novaTransacao},
    {4, semLinha, sql, "ALTER TABLE PARAMSEXPORTACAO ADD LOCAL_ID Integer"},
}, {
    {coluna("PARAMSEXPORTACAO", "VAR_ID"), colunaComPadrao("PARAMSEXPORTACAO", "VAR_ID")},
    {sem(colunaComPadrao("PARAMSEXPORTACAO", "VAR_ID"))},
    {sem(restricao("PK_PARAMSEXPORTACAO_0"))},
    {coluna("PARAMSEXPORTACAO", "LOCAL_ID")},
}, atualizandoVersao};


// Each table is created and granted on one transaction, so finding the table also proves that its
// two grants were committed; this is why the checks name only tables. A grant moved past the
// novaTransacao row would lose that proof. If the second half fails, WATTICS_CONFIGS stays.
// Neither table has a key: PARAM and CANAL_ID must be filled but may repeat, and deleting a
// channel leaves its row in WATTICS_ITEMS.
const Passo versao23{23, {
    {1, "Criando tabela WATTICS_CONFIGS...", sql, "CREATE TABLE WATTICS_CONFIGS(PARAM varchar(32) NOT NULL, VAL varchar(256) CHARACTER SET UTF8 )"},
    {2, semLinha, sql, "GRANT DELETE, INSERT, REFERENCES, SELECT, UPDATE ON WATTICS_CONFIGS TO COMMSVC"},
    {3, semLinha, sql, "GRANT DELETE, INSERT, REFERENCES, SELECT, UPDATE ON WATTICS_CONFIGS TO CONFIGAPP"},
    {foraDaTabela, semLinha, novaTransacao},
    {4, "Criando tabela WATTICS_ITEMS...", sql, "CREATE TABLE WATTICS_ITEMS(CANAL_ID integer NOT NULL, METER_ID varchar(256), LAST_SENT timestamp)"},
    {5, semLinha, sql, "GRANT DELETE, INSERT, REFERENCES, SELECT, UPDATE ON WATTICS_ITEMS TO COMMSVC"},
    {6, semLinha, sql, "GRANT DELETE, INSERT, REFERENCES, SELECT, UPDATE ON WATTICS_ITEMS TO CONFIGAPP"},
}, {
    {tabela("WATTICS_CONFIGS")},
    {tabela("WATTICS_ITEMS")},
}, atualizandoVersao};


// No object is created here whose presence could show that the step ran, as the tables do in
// version 23, so it is declared repeatable instead. The grant only adds rights for COMMSVC and
// takes none from other users.
const Passo versao24{24, {
    {1, "Ajustando permissoes da tabela CONFIGS...", sql, "GRANT DELETE, INSERT, REFERENCES, SELECT, UPDATE ON CONFIGS TO COMMSVC"},
}, {
    repetivel("only grants: granting a right already held changes nothing"),
}, atualizandoVersao};


// Everything on one transaction: the procedures see the new column before it
// is committed, and nothing stays if any of them fails.
const Passo versao25{25, {
    {foraDaTabela, semLinha, vincularIs},
    {1, "Criando procedure READ_PARAMETER...", arquivoScript, "update25_0.sql"},
    {2, semLinha, sql, "GRANT EXECUTE ON PROCEDURE READ_PARAMETER TO CONFIGAPP"},
    {3, "Alterando tabela RATEIOS...", sql, "ALTER TABLE RATEIOS ADD CONSUMO_MIN_PARAM Smallint"},
    {4, "Alterando procedure RATEIO_CONSUMO...", arquivoScript, "update25_1.sql"},
    {5, "Alterando procedure RATEIO_DEMANDA...", arquivoScript, "update25_2.sql"},
    {6, "Alterando procedure RATEIO_PARAMETRO...", arquivoScript, "update25_3.sql"},
    {7, "Alterando procedure RATEIO_TARIFA...", arquivoScript, "update25_4.sql"},
    {8, "Alterando procedure RATEIO_TARIFA_DEMANDA...", arquivoScript, "update25_5.sql"},
    {9, "Alterando procedure RATEIO...", arquivoScript, "update25_6.sql"},
}, {
    {procedimento("READ_PARAMETER"), coluna("RATEIOS", "CONSUMO_MIN_PARAM")},
}, atualizandoVersao};


// One transaction for all three tables, unlike versions 23 and 27: if action 5 fails, the first
// two tables go as well, and the single group of checks expects all three together. Only
// DEXMA_LOCAIS has a primary key, so a second row for the same LOCAL_ID is refused there, while
// DEXMA_CANAIS accepts repeated channels. LAST_SENT is text here, not a timestamp as in
// WATTICS_ITEMS, so it compares character by character: '9' sorts after '10'. VAL in DEXMA_CONFIGS
// refuses null.
const Passo versao26{26, {
    {1, "Criando tabela DEXMA_CANAIS...", sql, "CREATE TABLE DEXMA_CANAIS (CANAL_ID integer NOT NULL, DEXMA_TYPE varchar(32), LAST_SENT varchar(32), LOCAL_ID integer NOT NULL)"},
    {2, semLinha, sql, "GRANT DELETE, INSERT, REFERENCES, SELECT, UPDATE ON DEXMA_CANAIS TO COMMSVC, CONFIGAPP"},
    {3, "Criando tabela DEXMA_CONFIGS...", sql, "CREATE TABLE DEXMA_CONFIGS(PARAM varchar(128) NOT NULL, VAL varchar(128) NOT NULL)"},
    {4, semLinha, sql, "GRANT DELETE, INSERT, REFERENCES, SELECT, UPDATE ON DEXMA_CONFIGS TO COMMSVC, CONFIGAPP"},
    {5, "Criando tabela DEXMA_LOCAIS...", sql, "CREATE TABLE DEXMA_LOCAIS (LOCAL_ID integer NOT NULL, DEXMA_ID varchar(128), CONSTRAINT PK_DEXMA_LOCAIS_0 PRIMARY KEY (LOCAL_ID))"},
    {6, semLinha, sql, "GRANT DELETE, INSERT, REFERENCES, SELECT, UPDATE ON DEXMA_LOCAIS TO COMMSVC, CONFIGAPP"},
}, {
    {tabela("DEXMA_CANAIS"), tabela("DEXMA_CONFIGS"), tabela("DEXMA_LOCAIS")},
}, atualizandoVersao};


// Firebird folds unquoted names to upper case, so orange_configs is stored as ORANGE_CONFIGS, the
// spelling the checks look for. Quoting the lower-case name in the SQL would create a different
// name and the check would miss it. The grants share their table's transaction, and a failure in
// actions 4 to 6 leaves ORANGE_CONFIGS in place. In orange_items even id_canal may be null.
const Passo versao27{27, {
    {1, "Criando tabela ORANGE_CONFIGS...", sql, "create table orange_configs (parametro varchar(32) not null, valor varchar(255));"},
    {2, semLinha, sql, "grant all on orange_configs to COMMSVC;"},
    {3, semLinha, sql, "grant all on orange_configs to CONFIGAPP;"},
    {foraDaTabela, semLinha, novaTransacao},
    {4, "Criando tabela ORANGE_ITEMS...", sql, "create table orange_items (id_canal integer, nome_orange varchar(255), ultimo_envio timestamp);"},
    {5, semLinha, sql, "grant all on orange_items to COMMSVC;"},
    {6, semLinha, sql, "grant all on orange_items to CONFIGAPP;"},
}, {
    {tabela("ORANGE_CONFIGS")},
    {tabela("ORANGE_ITEMS")},
}, atualizandoVersao};


// The table and both grants commit together, so the one check on CLIENTES_WEB covers all three
// actions; the name is folded to upper case as in version 27. Without a foreign key to CLIENTES, a
// row may be inserted before its client exists and remains after the client is deleted. Text
// longer than 32 characters in login, senha or idioma makes the insert fail instead of being cut.
const Passo versao28{28, {
    {1, "Criando tabela CLIENTES_WEB...", sql, "create table clientes_web (id_cliente integer, login varchar(32), senha varchar(32), idioma varchar(32));"},
    {2, semLinha, sql, "grant all on clientes_web to CONFIGAPP;"},
    {3, semLinha, sql, "grant all on clientes_web to COMMSVC;"},
}, {
    {tabela("CLIENTES_WEB")},
}, atualizandoVersao};

