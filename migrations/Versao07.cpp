// Version 7: apportionment groups and tariffs, cascading foreign keys, the
// move of nine text columns onto UTF8 with numeric sort, and new plug-in names.

#include "migrations/Passos.h"

namespace {

using enum Tipo;

}  // namespace

// Six transactions: the orphan tag links are gone before the foreign keys that
// forbid them are added, and each stage of the column move is committed before
// the next one reads it. `is` follows the transaction of every script.
const Passo versao7{7, {
    {           1, "Removendo canais inexistentes das tags...",                     sql,           "delete from TAGS_CANAIS where CANAL_ID not in (select CANAL_ID from CANAIS)"},
    {           2, "Removendo canais inexistentes das tags...",                     sql,           "delete from TAGS_CANAIS where TAG_ID not in (select TAG_ID from TAGS)"},
    {foraDaTabela, semLinha,                                                        novaTransacao},
    {foraDaTabela, semLinha,                                                        vincularIs},
    {           3, "Criando tabela RATEIO_GRUPOS...",                               sql,           "CREATE TABLE RATEIO_GRUPOS ( GRUPO_ID INTEGER NOT NULL, DESCRICAO VARCHAR(64) CHARACTER SET UTF8 COLLATE UTF8_NUMERIC, CONSTRAINT GRUPO_ID_PK PRIMARY KEY (GRUPO_ID) );"},
    {           4, "Modificando permissões para a tabela RATEIO_GRUPOS...",         sql,           "grant all on RATEIO_GRUPOS to user CONFIGAPP;"},
    {           5, "Criando tabela RATEIO_GRUPOITENS...",                           sql,           "CREATE TABLE RATEIO_GRUPOITENS ( ITEM_ID INTEGER NOT NULL, GRUPO_ID INTEGER, FOREIGN KEY (GRUPO_ID) REFERENCES RATEIO_GRUPOS (GRUPO_ID) ON UPDATE CASCADE ON DELETE CASCADE, DESCRICAO VARCHAR(64) CHARACTER SET UTF8 COLLATE UTF8_NUMERIC, CONSTRAINT PK_GI_ITEMID PRIMARY KEY (ITEM_ID) );"},
    {           6, "Modificando permissões para a tabela RATEIO_GRUPOITENS...",     sql,           "grant all on RATEIO_GRUPOITENS to user CONFIGAPP;"},
    {           7, "Criando tabela RATEIO_GRUPOEXECS...",                           sql,           "CREATE TABLE RATEIO_GRUPOEXECS ( EXEC_ID INTEGER NOT NULL, GRUPO_ID INTEGER NOT NULL, FOREIGN KEY (GRUPO_ID) REFERENCES RATEIO_GRUPOS(GRUPO_ID) ON UPDATE CASCADE ON DELETE CASCADE, REFERENCIA DATE NOT NULL, DATA_INI DATE NOT NULL, DATA_FIM DATE NOT NULL, VALIDADO CHAR(1), CUSTO_TOTAL FLOAT, CONSTRAINT EXEC_ID_PK PRIMARY KEY (EXEC_ID) );"},
    {           8, "Criando índice da tabela RATEIO_GRUPOEXECS...",                 sql,           "CREATE UNIQUE INDEX IDX_RATEIOGRUPOEXECS1 ON RATEIO_GRUPOEXECS (GRUPO_ID,REFERENCIA)"},
    {           9, "Modificando permissões para a tabela RATEIO_GRUPOEXECS...",     sql,           "grant all on RATEIO_GRUPOEXECS to user CONFIGAPP;"},
    {          10, "Criando tabela RATEIO_GRUPOEXECITENS...",                       sql,           "CREATE TABLE RATEIO_GRUPOEXECITENS ( ID INTEGER NOT NULL, EXEC_ID INTEGER NOT NULL, FOREIGN KEY (EXEC_ID) REFERENCES RATEIO_GRUPOEXECS (EXEC_ID) ON UPDATE CASCADE ON DELETE CASCADE, ITEM_ID INTEGER NOT NULL, FOREIGN KEY (ITEM_ID) REFERENCES RATEIO_GRUPOITENS (ITEM_ID) ON UPDATE CASCADE ON DELETE CASCADE, VALOR FLOAT NOT NULL, CONSTRAINT ID_PK PRIMARY KEY (ID) );"},
    {          11, "Modificando permissões para a tabela RATEIO_GRUPOEXECITENS...", sql,           "grant all on RATEIO_GRUPOEXECITENS to user CONFIGAPP;"},
    {          12, "Criando tabela RATEIO_EXECCUSTOS...",                           sql,           "CREATE TABLE RATEIO_EXECCUSTOS ( EXEC_ID INTEGER NOT NULL, FOREIGN KEY (EXEC_ID) REFERENCES RATEIO_GRUPOEXECS (EXEC_ID) ON UPDATE CASCADE ON DELETE CASCADE, RATEIO_ID INTEGER NOT NULL, FOREIGN KEY (RATEIO_ID) REFERENCES RATEIOS (RATEIO_ID) ON UPDATE CASCADE ON DELETE CASCADE, VALOR FLOAT );"},
    {          13, "Modificando permissões para a tabela RATEIO_EXECCUSTOS...",     sql,           "grant all on RATEIO_EXECCUSTOS to user CONFIGAPP;"},
    {          14, "Criando tabela TARIFAS...",                                     sql,           "CREATE TABLE TARIFAS ( TARIFA_ID INTEGER NOT NULL, DESCRICAO VARCHAR(64) CHARACTER SET UTF8 COLLATE UTF8_NUMERIC, CONSTRAINT TARIFA_ID_PK PRIMARY KEY (TARIFA_ID) );"},
    {          15, "Modificando permissões para a tabela TARIFAS...",               sql,           "grant all on TARIFAS to user CONFIGAPP;"},
    {          16, "Criando tabela TARIFAS_VALORES...",                             sql,           "CREATE TABLE TARIFAS_VALORES ( TARIFA_ID INTEGER NOT NULL, FOREIGN KEY (TARIFA_ID) REFERENCES TARIFAS (TARIFA_ID) ON UPDATE CASCADE ON DELETE CASCADE, DATA DATE, VALOR FLOAT );"},
    {          17, "Modificando permissões para a tabela TARIFAS_VALORES...",       sql,           "grant all on TARIFAS_VALORES to user CONFIGAPP;"},
    {          18, "Criando generator GEN_RATEIOGRUPOID...",                        sql,           "CREATE GENERATOR GEN_RATEIOGRUPOID;"},
    {          19, "Criando generator GEN_RATEIOGRUPOITEMID...",                    sql,           "CREATE GENERATOR GEN_RATEIOGRUPOITEMID;"},
    {          20, "Criando generator GEN_RATEIOGRUPOEXECID...",                    sql,           "CREATE GENERATOR GEN_RATEIOGRUPOEXECID;"},
    {          21, "Criando generator GEN_RATEIOGRUPOEXECITEMID...",                sql,           "CREATE GENERATOR GEN_RATEIOGRUPOEXECITEMID;"},
    {          22, "Criando generator GEN_TARIFAID...",                             sql,           "CREATE GENERATOR GEN_TARIFAID;"},
    {          23, "Criando trigger TRIG_LOCAIS_1...",                              sql,           "CREATE TRIGGER TRIG_LOCAIS_1 FOR LOCAIS ACTIVE BEFORE INSERT POSITION 0 as begin new.LOCAL_ID = GEN_ID(GEN_LOCALID, 1); end"},
    // Firebird 3: the trigger may draw from its generator only with the right to use it.
    firebird3(23, sql, "GRANT USAGE ON GENERATOR GEN_LOCALID TO TRIGGER TRIG_LOCAIS_1"),
    {          24, "Criando trigger TRIG_RATEIOGRUPOS_1...",                        sql,           "CREATE TRIGGER TRIG_RATEIOGRUPOS_1 FOR RATEIO_GRUPOS ACTIVE BEFORE INSERT POSITION 0 as begin new.GRUPO_ID = GEN_ID(GEN_RATEIOGRUPOID, 1); end"},
    // Firebird 3: the trigger may draw from its generator only with the right to use it.
    firebird3(24, sql, "GRANT USAGE ON GENERATOR GEN_RATEIOGRUPOID TO TRIGGER TRIG_RATEIOGRUPOS_1"),
    {          25, "Criando trigger TRIG_RATEIOGRUPOITENS_1...",                    sql,           "CREATE TRIGGER TRIG_RATEIOGRUPOITENS_1 FOR RATEIO_GRUPOITENS ACTIVE BEFORE INSERT POSITION 0 as begin new.ITEM_ID = GEN_ID(GEN_RATEIOGRUPOITEMID, 1); end"},
    // Firebird 3: the trigger may draw from its generator only with the right to use it.
    firebird3(25, sql, "GRANT USAGE ON GENERATOR GEN_RATEIOGRUPOITEMID TO TRIGGER TRIG_RATEIOGRUPOITENS_1"),
    {          26, "Criando trigger TRIG_RATEIOGRUPOEXECS_1...",                    sql,           "CREATE TRIGGER TRIG_RATEIOGRUPOEXECS_1 FOR RATEIO_GRUPOEXECS ACTIVE BEFORE INSERT POSITION 0 as begin new.EXEC_ID = GEN_ID(GEN_RATEIOGRUPOEXECID, 1); end"},
    // Firebird 3: the trigger may draw from its generator only with the right to use it.
    firebird3(26, sql, "GRANT USAGE ON GENERATOR GEN_RATEIOGRUPOEXECID TO TRIGGER TRIG_RATEIOGRUPOEXECS_1"),
    {          27, "Criando trigger TRIG_RATEIOGRUPOEXECITENS_1...",                sql,           "CREATE TRIGGER TRIG_RATEIOGRUPOEXECITENS_1 FOR RATEIO_GRUPOEXECITENS ACTIVE BEFORE INSERT POSITION 0 as begin new.ID = GEN_ID(GEN_RATEIOGRUPOEXECITEMID, 1); end"},
    // Firebird 3: the trigger may draw from its generator only with the right to use it.
    firebird3(27, sql, "GRANT USAGE ON GENERATOR GEN_RATEIOGRUPOEXECITEMID TO TRIGGER TRIG_RATEIOGRUPOEXECITENS_1"),
    {          28, "Criando trigger TRIG_TARIFAS_1...",                             sql,           "CREATE TRIGGER TRIG_TARIFAS_1 FOR TARIFAS ACTIVE BEFORE INSERT POSITION 0 as begin new.TARIFA_ID = GEN_ID(GEN_TARIFAID, 1); end"},
    // Firebird 3: the trigger may draw from its generator only with the right to use it.
    firebird3(28, sql, "GRANT USAGE ON GENERATOR GEN_TARIFAID TO TRIGGER TRIG_TARIFAS_1"),
    {          29, "Removendo constraint de indice da tabela INDICES_LOCAIS...",    sql,           "ALTER TABLE INDICES_LOCAIS DROP CONSTRAINT FK_INDICES_LOCAIS_0"},
    {          30, "Removendo constraint de local da tabela INDICES_LOCAIS...",     sql,           "ALTER TABLE INDICES_LOCAIS DROP CONSTRAINT FK_INDICES_LOCAIS_1"},
    {          31, "Inserindo constraint de índice da tabela INDICES_LOCAIS...",    sql,           "alter table INDICES_LOCAIS add constraint FK_INDICES_LOCAIS_0 foreign key (INDICE_ID) references INDICES (ID) on update CASCADE on delete CASCADE"},
    {          32, "Inserindo constraint de local da tabela INDICES_LOCAIS...",     sql,           "alter table INDICES_LOCAIS add constraint FK_INDICES_LOCAIS_1 foreign key (LOCAL_ID) references LOCAIS (LOCAL_ID) on update CASCADE on delete CASCADE"},
    {          33, "Inserindo constraint de tag da tabela TAGS_CANAIS...",          sql,           "alter table TAGS_CANAIS add constraint FK_TAG_CANAIS_0 foreign key (TAG_ID) references TAGS (TAG_ID) on update CASCADE on delete CASCADE"},
    {          34, "Inserindo constraint de canal da tabela TAGS_CANAIS...",        sql,           "alter table TAGS_CANAIS add constraint FK_TAG_CANAIS_1 foreign key (CANAL_ID) references CANAIS (CANAL_ID) on update CASCADE on delete CASCADE"},
    {          35, "Inserindo o procedimento RATEIO_TARIFA...",                     arquivoScript, "update7_3.sql"},
    {          36, "Modificando permissões para o procedimento RATEIO_TARIFA...",   sql,           "GRANT EXECUTE ON PROCEDURE RATEIO_TARIFA TO CONFIGAPP"},
    {          37, "Modificando o procedimento RATEIO_CONSUMO...",                  arquivoScript, "update7_1.sql"},
    {          38, "Modificando o procedimento RATEIO_PARAMETRO...",                arquivoScript, "update7_2.sql"},
    {          39, "Modificando o procedimento RATEIO...",                          arquivoScript, "update7_0.sql"},
    {          40, "Modificando permissões para o procedimento RATEIO_DIVISAO...",  sql,           "GRANT EXECUTE ON PROCEDURE RATEIO_DIVISAO TO CONFIGAPP"},
    {          41, "Removendo índices de tabelas...",                               script,        "drop index IDX_RATEIOS_1;^ drop index IDX_TAGS_1;^ drop index IDX_USUARIOS_1;^ drop index IDX_VARIAVEIS_1;"},
    {foraDaTabela, semLinha,                                                        novaTransacao},
    {foraDaTabela, semLinha,                                                        vincularIs},
    {          42, "Adicionando novos campos para a cópia de strings...",           script,
                                                                                    "alter table equipamentos add descricao2 varchar(64) character set iso8859_1;^ "
                                                                                    "alter table indices add descricao2 varchar(64) character set iso8859_1;^ "
                                                                                    "alter table interfaces add descricao2 varchar(64) character set iso8859_1;^ "
                                                                                    "alter table periodos add descricao2 varchar(64) character set iso8859_1;^ "
                                                                                    "alter table rateios add descricao2 varchar(64) character set iso8859_1;^ "
                                                                                    "alter table tags add nome2 varchar(64) character set iso8859_1;^ "
                                                                                    "alter table usuarios add descricao2 varchar(64) character set iso8859_1;^ "
                                                                                    "alter table variaveis add descricao2 varchar(64) character set iso8859_1;^ "
                                                                                    "alter table canais add desc2 varchar(64) character set iso8859_1;"},
    // The copies are made in each column's own set, which may hold what ISO8859_1 cannot (€ “ ” – Š in WIN1252); a
    // NONE column's copy is in the set atualizador.ini names, and its bytes pass into it unchanged (Passo.h, emOutroConjunto).
    noConjuntoDaInstalacao(42,                                                                      "alter table equipamentos add descricao2 varchar(64) character set {EQUIPAMENTOS.DESCRICAO};^ "
                                                                                    "alter table indices add descricao2 varchar(64) character set {INDICES.DESCRICAO};^ "
                                                                                    "alter table interfaces add descricao2 varchar(64) character set {INTERFACES.DESCRICAO};^ "
                                                                                    "alter table periodos add descricao2 varchar(64) character set {PERIODOS.DESCRICAO};^ "
                                                                                    "alter table rateios add descricao2 varchar(64) character set {RATEIOS.DESCRICAO};^ "
                                                                                    "alter table tags add nome2 varchar(64) character set {TAGS.NOME};^ "
                                                                                    "alter table usuarios add descricao2 varchar(64) character set {USUARIOS.DESCRICAO};^ "
                                                                                    "alter table variaveis add descricao2 varchar(64) character set {VARIAVEIS.DESCRICAO};^ "
                                                                                    "alter table canais add desc2 varchar(64) character set {CANAIS.DESCRICAO};"),
    {foraDaTabela, semLinha,                                                        novaTransacao},
    {foraDaTabela, semLinha,                                                        vincularIs},
    // The installation's indexes, views, triggers, procedures and column rights on the nine columns stand in the
    // way of their drop: kept and taken out first, made again once the texts are back (transaction 5).
    {foraDaTabela, semLinha,                                                        removerDependentes,
                                                                                    "CANAIS.DESCRICAO,EQUIPAMENTOS.DESCRICAO,INDICES.DESCRICAO,INTERFACES.DESCRICAO,"
                                                                                    "PERIODOS.DESCRICAO,RATEIOS.DESCRICAO,TAGS.NOME,USUARIOS.DESCRICAO,VARIAVEIS.DESCRICAO"},
    {          43, "Atualizando novos campos de strings...",                        script,
                                                                                    "update canais set desc2 = descricao;^ "
                                                                                    "alter table canais drop descricao;^ "
                                                                                    "alter table canais add descricao varchar(64) character set utf8 collate utf8_numeric;^ "
                                                                                    "update equipamentos set descricao2 = descricao;^ "
                                                                                    "alter table equipamentos drop descricao;^ "
                                                                                    "alter table equipamentos add descricao varchar(64) character set utf8 collate utf8_numeric;^ "
                                                                                    "update indices set descricao2 = descricao;^ "
                                                                                    "alter table indices drop descricao;^ "
                                                                                    "alter table indices add descricao varchar(64) character set utf8 collate utf8_numeric;^ "
                                                                                    "update interfaces set descricao2 = descricao;^ "
                                                                                    "alter table interfaces drop descricao;^ "
                                                                                    "alter table interfaces add descricao varchar(64) character set utf8 collate utf8_numeric;^ "
                                                                                    "update periodos set descricao2 = descricao;^ "
                                                                                    "alter table periodos drop descricao;^ "
                                                                                    "alter table periodos add descricao varchar(64) character set utf8 collate utf8_numeric;^ "
                                                                                    "update rateios set descricao2 = descricao;^ "
                                                                                    "alter table rateios drop descricao;^ "
                                                                                    "alter table rateios add descricao varchar(64) character set utf8 collate utf8_numeric;^ "
                                                                                    "update tags set nome2 = nome;^ "
                                                                                    "alter table tags drop nome;^ "
                                                                                    "alter table tags add nome varchar(64) character set utf8 collate utf8_numeric;^ "
                                                                                    "update usuarios set descricao2 = descricao;^ "
                                                                                    "alter table usuarios drop descricao;^ "
                                                                                    "alter table usuarios add descricao varchar(64) character set utf8 collate utf8_numeric;^ "
                                                                                    "update variaveis set descricao2 = descricao;^ "
                                                                                    "alter table variaveis drop descricao;^ "
                                                                                    "alter table variaveis add descricao varchar(64) character set utf8 collate utf8_numeric;"},
    {foraDaTabela, semLinha,                                                        novaTransacao},
    {foraDaTabela, semLinha,                                                        vincularIs},
    {          44, "Atualizando novos campos de strings...",                        script,
                                                                                    "update canais set descricao = desc2;^ "
                                                                                    "alter table canais drop desc2;^ "
                                                                                    "update equipamentos set descricao = descricao2;^ "
                                                                                    "alter table equipamentos drop descricao2;^ "
                                                                                    "update indices set descricao = descricao2;^ "
                                                                                    "alter table indices drop descricao2;^ "
                                                                                    "update interfaces set descricao = descricao2;^ "
                                                                                    "alter table interfaces drop descricao2;^ "
                                                                                    "update periodos set descricao = descricao2;^ "
                                                                                    "alter table periodos drop descricao2;^ "
                                                                                    "update rateios set descricao = descricao2;^ "
                                                                                    "alter table rateios drop descricao2;^ "
                                                                                    "update tags set nome = nome2;^ "
                                                                                    "alter table tags drop nome2;^ "
                                                                                    "update usuarios set descricao = descricao2;^ "
                                                                                    "alter table usuarios drop descricao2;^ "
                                                                                    "update variaveis set descricao = descricao2;^ "
                                                                                    "alter table variaveis drop descricao2;"},
    // Resumed here, the columns were recreated by a run that ended before this transaction: a value written
    // into one since then is newer than its copy and stays.
    naRetomada( 44, "Linhas que mantêm o valor gravado depois da recriação das colunas: %1.", contagemAoRetomar,
                                                                                    "select (select count(*) from canais where descricao is not null)"
                                                                                    " + (select count(*) from equipamentos where descricao is not null)"
                                                                                    " + (select count(*) from indices where descricao is not null)"
                                                                                    " + (select count(*) from interfaces where descricao is not null)"
                                                                                    " + (select count(*) from periodos where descricao is not null)"
                                                                                    " + (select count(*) from rateios where descricao is not null)"
                                                                                    " + (select count(*) from tags where nome is not null)"
                                                                                    " + (select count(*) from usuarios where descricao is not null)"
                                                                                    " + (select count(*) from variaveis where descricao is not null)"
                                                                                    " from RDB$DATABASE"),
    naRetomada( 44, semLinha,                                                       scriptAoRetomar,
                                                                                    "update canais set descricao = desc2 where descricao is null;^ "
                                                                                    "alter table canais drop desc2;^ "
                                                                                    "update equipamentos set descricao = descricao2 where descricao is null;^ "
                                                                                    "alter table equipamentos drop descricao2;^ "
                                                                                    "update indices set descricao = descricao2 where descricao is null;^ "
                                                                                    "alter table indices drop descricao2;^ "
                                                                                    "update interfaces set descricao = descricao2 where descricao is null;^ "
                                                                                    "alter table interfaces drop descricao2;^ "
                                                                                    "update periodos set descricao = descricao2 where descricao is null;^ "
                                                                                    "alter table periodos drop descricao2;^ "
                                                                                    "update rateios set descricao = descricao2 where descricao is null;^ "
                                                                                    "alter table rateios drop descricao2;^ "
                                                                                    "update tags set nome = nome2 where nome is null;^ "
                                                                                    "alter table tags drop nome2;^ "
                                                                                    "update usuarios set descricao = descricao2 where descricao is null;^ "
                                                                                    "alter table usuarios drop descricao2;^ "
                                                                                    "update variaveis set descricao = descricao2 where descricao is null;^ "
                                                                                    "alter table variaveis drop descricao2;"),
    {foraDaTabela, semLinha,                                                        recriarDependentes},
    {foraDaTabela, semLinha,                                                        novaTransacao},
    // Firebird 3: RATEIOS holds rows and no group exists for them, so NOT NULL would be refused at the commit; version 8 sets it.
    {          45, "Criando campo GRUPO_ID na tabela RATEIOS...",                   substituida,           "alter table RATEIOS add GRUPO_ID integer not null references RATEIO_GRUPOS (GRUPO_ID) on update cascade on delete cascade"},
    firebird3(45, sql, "alter table RATEIOS add GRUPO_ID integer references RATEIO_GRUPOS (GRUPO_ID) on update cascade on delete cascade"),
    {          46, "Criando campo CUSTO na tabela RATEIOS...",                      sql,           "alter table RATEIOS add CUSTO varchar(200) CHARACTER SET UTF8 COLLATE UTF8_NUMERIC"},
    {          47, "Inserindo linha de DLL da conta nas configurações...",          sql,           "INSERT INTO CONFIGS (PARAM_NAME, PARAM_VALUE) VALUES ('DLL_CONTA', 'ModuloConta1.bpl')"},
    {          48, "Atualizando nome das DLLs dos drivers...",                      sql,           "update DRIVERS set DLLNAME = 'KTR_Modbus.bpl' where DLLNAME = 'BrivolaKTR.bpl'"},
    {          49, semLinha,                                                        sql,           "update DRIVERS set DLLNAME = 'VDX_Modbus.bpl' where DLLNAME = 'BrivolaVDXModbus.bpl'"},
    {          50, semLinha,                                                        sql,           "update DRIVERS set DLLNAME = 'SPN_Modbus.bpl' where DLLNAME = 'BrivolaSPN.bpl'"},
    {          51, semLinha,                                                        sql,           "update DRIVERS set DLLNAME = 'SPN_BACnet.bpl' where DLLNAME = 'BrivolaSPNBACnet.bpl'"},
    {          52, "Atualizando nome das DLLs das interfaces...",                   sql,           "update INTERFACES set DLLNAME = 'ModbusRTU.bpl' where DLLNAME = 'ModbusRTUSerial.bpl'"},
}, {
    repetivel("deletes only links to channels and tags that do not exist: run again, it finds none"),
    {tabela("RATEIO_GRUPOS"), tabela("RATEIO_GRUPOITENS"), tabela("RATEIO_GRUPOEXECS"),
     indice("IDX_RATEIOGRUPOEXECS1"), tabela("RATEIO_GRUPOEXECITENS"), tabela("RATEIO_EXECCUSTOS"), tabela("TARIFAS"),
     tabela("TARIFAS_VALORES"), gerador("GEN_RATEIOGRUPOID"), gerador("GEN_RATEIOGRUPOITEMID"),
     gerador("GEN_RATEIOGRUPOEXECID"), gerador("GEN_RATEIOGRUPOEXECITEMID"), gerador("GEN_TARIFAID"),
     gatilho("TRIG_LOCAIS_1"), gatilho("TRIG_RATEIOGRUPOS_1"), gatilho("TRIG_RATEIOGRUPOITENS_1"),
     gatilho("TRIG_RATEIOGRUPOEXECS_1"), gatilho("TRIG_RATEIOGRUPOEXECITENS_1"), gatilho("TRIG_TARIFAS_1"),
     emCascata("FK_INDICES_LOCAIS_0"), emCascata("FK_INDICES_LOCAIS_1"), restricao("FK_TAG_CANAIS_0"),
     restricao("FK_TAG_CANAIS_1"), procedimento("RATEIO_TARIFA"), sem(indice("IDX_RATEIOS_1")),
     sem(indice("IDX_TAGS_1")), sem(indice("IDX_USUARIOS_1")), sem(indice("IDX_VARIAVEIS_1"))},
    {coluna("EQUIPAMENTOS", "DESCRICAO2"), coluna("INDICES", "DESCRICAO2"), coluna("INTERFACES", "DESCRICAO2"),
     coluna("PERIODOS", "DESCRICAO2"), coluna("RATEIOS", "DESCRICAO2"), coluna("TAGS", "NOME2"),
     coluna("USUARIOS", "DESCRICAO2"), coluna("VARIAVEIS", "DESCRICAO2"), coluna("CANAIS", "DESC2")},
    {colunaUtf8("CANAIS", "DESCRICAO"), colunaUtf8("EQUIPAMENTOS", "DESCRICAO"), colunaUtf8("INDICES", "DESCRICAO"),
     colunaUtf8("INTERFACES", "DESCRICAO"), colunaUtf8("PERIODOS", "DESCRICAO"), colunaUtf8("RATEIOS", "DESCRICAO"),
     colunaUtf8("TAGS", "NOME"), colunaUtf8("USUARIOS", "DESCRICAO"), colunaUtf8("VARIAVEIS", "DESCRICAO")},
    {sem(coluna("CANAIS", "DESC2")), sem(coluna("EQUIPAMENTOS", "DESCRICAO2")), sem(coluna("INDICES", "DESCRICAO2")),
     sem(coluna("INTERFACES", "DESCRICAO2")), sem(coluna("PERIODOS", "DESCRICAO2")), sem(coluna("RATEIOS", "DESCRICAO2")),
     sem(coluna("TAGS", "NOME2")), sem(coluna("USUARIOS", "DESCRICAO2")), sem(coluna("VARIAVEIS", "DESCRICAO2"))},
    {coluna("RATEIOS", "GRUPO_ID"), coluna("RATEIOS", "CUSTO"), linha("CONFIGS", "PARAM_NAME = 'DLL_CONTA'")},
}};

