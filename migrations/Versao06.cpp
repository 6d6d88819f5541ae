// Version 6: indices, time marks and constants, the procedures of apportionment,
// distribution and grouping, and the move of place and client names onto UTF8
// with numeric sort.

#include "migrations/Passos.h"

namespace {

using enum Tipo;

}  // namespace

// Four transactions: a column is filled only after the transaction that added it
// has committed. `is` runs the eight update scripts on the first transaction.
const Passo versao6{6, {
    {           1, "Criando tabela INDICES...",                                      sql,           "CREATE TABLE INDICES ( ID INTEGER NOT NULL, DESCRICAO VARCHAR(30), FORMULA VARCHAR(250), CONSTRAINT INTEG_71 PRIMARY KEY (ID) );"},
    {           2, "Modificando permissões para a tabela INDICES...",                sql,           "grant all on INDICES to user CONFIGAPP;"},
    {           3, "Criando tabela INDICES_LOCAIS...",                               sql,           "CREATE TABLE INDICES_LOCAIS ( INDICE_ID INTEGER NOT NULL, LOCAL_ID INTEGER NOT NULL );"},
    {           4, semLinha,                                                         sql,           "ALTER TABLE INDICES_LOCAIS ADD CONSTRAINT FK_INDICES_LOCAIS_0 FOREIGN KEY (INDICE_ID) REFERENCES INDICES (ID) ON UPDATE NO ACTION ON DELETE NO ACTION;"},
    {           5, semLinha,                                                         sql,           "ALTER TABLE INDICES_LOCAIS ADD CONSTRAINT FK_INDICES_LOCAIS_1 FOREIGN KEY (LOCAL_ID) REFERENCES LOCAIS (LOCAL_ID) ON UPDATE NO ACTION ON DELETE NO ACTION;"},
    {           6, "Modificando permissões para a tabela INDICES_LOCAIS...",         sql,           "grant all on INDICES_LOCAIS to user CONFIGAPP;"},
    {           7, "Criando tabela MARCAS_TEMPORAIS...",                             sql,           "CREATE TABLE MARCAS_TEMPORAIS ( DATA DATE, DESCRICAO VARCHAR(50) );"},
    {           8, "Modificando permissões para a tabela MARCAS_TEMPORAIS...",       sql,           "grant all on MARCAS_TEMPORAIS to user CONFIGAPP;"},
    {           9, "Criando tabela CONSTANTES...",                                   sql,           "CREATE TABLE CONSTANTES ( CONSTANTE_ID INTEGER NOT NULL, NOME VARCHAR(30), VAR_ID INTEGER NOT NULL, COR INTEGER, CONSTRAINT CONSTANTE_ID_PK PRIMARY KEY (CONSTANTE_ID) );"},
    {          10, "Modificando permissões para a tabela CONSTANTES...",             sql,           "grant all on CONSTANTES to user CONFIGAPP;"},
    {          11, "Criando tabela CONSTANTES_VALORES...",                           sql,           "CREATE TABLE CONSTANTES_VALORES ( CONSTANTE_ID INTEGER NOT NULL, VALOR FLOAT, DATA DATE );"},
    {          12, "Modificando permissões para a tabela CONSTANTES_VALORES...",     sql,           "grant all on CONSTANTES_VALORES to user CONFIGAPP;"},
    {          13, "Criando generator INDICEID...",                                  sql,           "CREATE GENERATOR GEN_INDICEID;"},
    {          14, "Criando generator CONSTANTEID...",                               sql,           "CREATE GENERATOR GEN_CONSTANTEID;"},
    {          15, "Criando generator PASSO...",                                     sql,           "CREATE GENERATOR GEN_PASSO;"},
    {          16, "Criando generator FLAG...",                                      sql,           "CREATE GENERATOR GEN_FLAG;"},
    {          17, "Setando valor do generator FLAG...",                             sql,           "SET GENERATOR GEN_FLAG TO 1;"},
    {          18, "Criando trigger CONSTANTES_1...",                                sql,           "CREATE TRIGGER TRIG_CONSTANTES_1 FOR CONSTANTES ACTIVE BEFORE INSERT POSITION 0 as begin new.CONSTANTE_ID = GEN_ID(GEN_CONSTANTEID, 1); end"},
    // Firebird 3: the trigger may draw from its generator only with the right to use it.
    firebird3(18, sql, "GRANT USAGE ON GENERATOR GEN_CONSTANTEID TO TRIGGER TRIG_CONSTANTES_1"),
    {          19, "Criando trigger INDICES_1...",                                   sql,           "CREATE TRIGGER TRIG_INDICES_1 FOR INDICES ACTIVE BEFORE INSERT POSITION 0 AS BEGIN new.ID = GEN_ID(GEN_INDICEID, 1); END"},
    // Firebird 3: the trigger may draw from its generator only with the right to use it.
    firebird3(19, sql, "GRANT USAGE ON GENERATOR GEN_INDICEID TO TRIGGER TRIG_INDICES_1"),
    {foraDaTabela, semLinha,                                                         vincularIs},
    {          20, "Criando o procedimento RATEIO_CONSUMO...",                       arquivoScript, "update6_1.sql"},
    {          21, "Modificando permissões para o procedimento RATEIO_CONSUMO...",   sql,           "GRANT EXECUTE ON PROCEDURE RATEIO_CONSUMO TO CONFIGAPP"},
    {          22, "Criando o procedimento RATEIO_PARAMETRO...",                     arquivoScript, "update6_2.sql"},
    {          23, "Modificando permissões para o procedimento RATEIO_PARAMETRO...", sql,           "GRANT EXECUTE ON PROCEDURE RATEIO_PARAMETRO TO CONFIGAPP"},
    {          24, "Excluindo o procedimento RATEIO_CONSUMOIND...",                  sql,           "DROP PROCEDURE RATEIO_CONSUMOIND;"},
    {          25, "Alterando o procedimento RATEIO_DIVISAO...",                     arquivoScript, "update6_3.sql"},
    {          26, "Criando o procedimento RATEIO...",                               arquivoScript, "update6_0.sql"},
    {          27, "Modificando permissões para o procedimento RATEIO...",           sql,           "GRANT EXECUTE ON PROCEDURE RATEIO TO CONFIGAPP"},
    {          28, "Criando o procedimento DISTRIBUICAO...",                         arquivoScript, "update6_4.sql"},
    {          29, "Modificando permissões para o procedimento DISTRIBUICAO...",     sql,           "GRANT EXECUTE ON PROCEDURE DISTRIBUICAO TO CONFIGAPP"},
    {          30, "Criando o procedimento GRUPO_FP_DIA...",                         arquivoScript, "update6_5.sql"},
    {          31, "Modificando permissões para o procedimento GRUPO_FP_DIA...",     sql,           "GRANT EXECUTE ON PROCEDURE GRUPO_FP_DIA TO CONFIGAPP"},
    {          32, "Criando o procedimento GRUPO_FP_MES...",                         arquivoScript, "update6_6.sql"},
    {          33, "Modificando permissões para o procedimento GRUPO_FP_MES...",     sql,           "GRANT EXECUTE ON PROCEDURE GRUPO_FP_MES TO CONFIGAPP"},
    {          34, "Criando o procedimento GRUPO_FP_ANO...",                         arquivoScript, "update6_7.sql"},
    {          35, "Modificando permissões para o procedimento GRUPO_FP_ANO...",     sql,           "GRANT EXECUTE ON PROCEDURE GRUPO_FP_ANO TO CONFIGAPP"},
    {          36, "Criando campo DOCK na tabela USUARIOS...",                       sql,           "alter table USUARIOS add DOCK blob sub_type 0;"},
    {          37, "Criando collation de ordenação numérica...",                     sql,           "create collation UTF8_NUMERIC for utf8 from unicode 'NUMERIC-SORT=1'"},
    {          38, "Criando campo para cópia de locais...",                          sql,           "alter table locais add DESCRICAO2 VARCHAR(64) CHARACTER SET utf8 COLLATE UTF8_NUMERIC"},
    {foraDaTabela, semLinha,                                                         novaTransacao},
    // The installation's own objects on the old column stand in the way of its drop: kept and taken out first,
    // made again on the new column once this transaction commits.
    {foraDaTabela, semLinha,                                                         removerDependentes, "LOCAIS.DESCRICAO"},
    {foraDaTabela, semLinha,                                                         recriarDependentes},
    {          39, "Copiando nome dos locais para o outro campo...",                 sql,           "update locais set DESCRICAO2 = descricao"},
    // A text in another set is read in it: a NONE column in the set atualizador.ini names (Passo.h, emOutroConjunto).
    noConjuntoDaInstalacao(39,                                                                      "update locais set DESCRICAO2 = cast(descricao as varchar(64) character set {LOCAIS.DESCRICAO})"),
    {          40, "Removendo o campo de locais antigo...",                          sql,           "alter table locais drop descricao"},
    {          41, "Renomeando campo novo de locais...",                             sql,           "alter table locais alter column descricao2 to descricao"},
    {foraDaTabela, semLinha,                                                         novaTransacao},
    {          42, "Criando campo para cópia de clientes...",                        sql,           "alter table CLIENTES add NOME2 varchar(64) character set utf8 collate UTF8_NUMERIC"},
    {foraDaTabela, semLinha,                                                         novaTransacao},
    // As for the places: the installation's objects on the old client name are made again on the new one.
    {foraDaTabela, semLinha,                                                         removerDependentes, "CLIENTES.NOME"},
    {foraDaTabela, semLinha,                                                         recriarDependentes},
    {          43, "Copiando nome dos clientes para o outro campo...",               sql,           "update CLIENTES set NOME2 = NOME"},
    noConjuntoDaInstalacao(43,                                                                      "update CLIENTES set NOME2 = cast(NOME as varchar(64) character set {CLIENTES.NOME})"),
    {          44, "Removendo o índice da tabela de clientes...",                    sql,           "drop index IDX_CLIENTES_1"},
    {          45, "Removendo o campo de clientes antigo...",                        sql,           "alter table CLIENTES drop NOME"},
    {          46, "Renomeando campo novo de clientes...",                           sql,           "alter table CLIENTES alter column NOME2 to NOME"},
}, {
    {tabela("INDICES"), tabela("INDICES_LOCAIS"), tabela("MARCAS_TEMPORAIS"), tabela("CONSTANTES"),
     tabela("CONSTANTES_VALORES"), gerador("GEN_INDICEID"), gerador("GEN_CONSTANTEID"), gerador("GEN_PASSO"),
     gerador("GEN_FLAG"), gatilho("TRIG_CONSTANTES_1"), gatilho("TRIG_INDICES_1"), procedimento("RATEIO_CONSUMO"),
     procedimento("RATEIO_PARAMETRO"), sem(procedimento("RATEIO_CONSUMOIND")), procedimento("RATEIO"),
     procedimento("DISTRIBUICAO"), procedimento("GRUPO_FP_DIA"), procedimento("GRUPO_FP_MES"),
     procedimento("GRUPO_FP_ANO"), coluna("USUARIOS", "DOCK"), colacao("UTF8_NUMERIC"), coluna("LOCAIS", "DESCRICAO2")},
    {colunaUtf8("LOCAIS", "DESCRICAO"), sem(coluna("LOCAIS", "DESCRICAO2"))},
    {coluna("CLIENTES", "NOME2")},
    {colunaUtf8("CLIENTES", "NOME"), sem(indice("IDX_CLIENTES_1")), sem(coluna("CLIENTES", "NOME2"))},
}};

