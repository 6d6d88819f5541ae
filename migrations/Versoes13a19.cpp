// Versions 13 to 19: user log and active flag, the typed tag tree with its
// grouping procedures, communication status, more place parameters, the
// parameter apportionment, parameter units, totalisers and export parameters.

#include <QString>

#include "migrations/PassoEmAndamento.h"
#include "migrations/Passos.h"

namespace {

using enum Tipo;

// The units of the ten place parameters, each inserted only after the one
// before it succeeded.
bool inserirUnidades(PassoEmAndamento& execucao, const Acao&)
{
    for (int n = 1; n <= 10; ++n) {
        const QString texto = QStringLiteral("insert into CONFIGS values('PARAM")
                            + QString::number(n) + QStringLiteral("_UNIDADE', '')");
        if (!execucao.executarSql(texto))
            return false;
    }
    return true;
}

}  // namespace

const Passo versao13{13, {
    {1, semLinha, sql, "CREATE TABLE LOG_USUARIOS ( USER_ID integer NOT NULL, DATA timestamp NOT NULL, TEXTO varchar(128), FOREIGN KEY (USER_ID) REFERENCES USUARIOS (USER_ID) ON UPDATE CASCADE );"},
    {2, "Modificando permissões para a tabela LOG_USUARIOS...", sql, "grant all on LOG_USUARIOS to user CONFIGAPP, COMMSVC;"},
    // Firebird 3: a NOT NULL column added to a filled table; the default is the 1 that action 4 writes.
    {3, "Adicionando campo ATIVO à tabela USUARIOS...", substituida, "ALTER TABLE USUARIOS ADD ATIVO smallint NOT NULL;"},
    firebird3(3, sql, "ALTER TABLE USUARIOS ADD ATIVO smallint DEFAULT 1 NOT NULL;"),
    // The new column is committed before it is filled.
    {foraDaTabela, semLinha, novaTransacao},
    // Firebird 3: the default of action 3 goes, now that the column is committed; the update then finds no null.
    firebird3(4, "Ativando usuários do banco...", sql, "ALTER TABLE USUARIOS ALTER ATIVO DROP DEFAULT"),
    {4, semLinha, sql, "UPDATE USUARIOS SET ATIVO = 1 WHERE ATIVO IS NULL;"},
}, {
    {tabela("LOG_USUARIOS"), coluna("USUARIOS", "ATIVO"), colunaComPadrao("USUARIOS", "ATIVO")},
    {sem(colunaComPadrao("USUARIOS", "ATIVO"))},
}};


const Passo versao14{14, {
    // Firebird 3: NOT NULL columns added to a filled table; the defaults are the values that action 8 writes.
    {1, "Adicionando campo TIPO à tabela TAGS...", substituida, "ALTER TABLE TAGS ADD TIPO Integer NOT NULL;"},
    firebird3(1, sql, "ALTER TABLE TAGS ADD TIPO Integer DEFAULT 1 NOT NULL;"),
    {2, "Adicionando campo PARENT_ID à tabela TAGS...", substituida, "ALTER TABLE TAGS ADD PARENT_ID Integer NOT NULL;"},
    firebird3(2, sql, "ALTER TABLE TAGS ADD PARENT_ID Integer DEFAULT -1 NOT NULL;"),
    // The procedures are compiled against the committed columns.
    {foraDaTabela, semLinha, novaTransacao},
    {foraDaTabela, semLinha, vincularIs},
    {3, "Modificando o procedimento GRUPO_FP_DIA...", arquivoScript, "update14_0.sql", Pasta::exe},
    {4, "Modificando o procedimento GRUPO_FP_MES...", arquivoScript, "update14_1.sql", Pasta::exe},
    {5, "Modificando o procedimento GRUPO_FP_ANO...", arquivoScript, "update14_2.sql", Pasta::exe},
    {6, "Adicionando o procedimento DISTRIBUICAO_TAG...", arquivoScript, "update14_3.sql", Pasta::exe},
    // The grant names a procedure that must be committed first.
    {foraDaTabela, semLinha, novaTransacao},
    {7, "Modificando permissões para o procedimento DISTRIBUICAO_TAG...", sql, "GRANT EXECUTE ON PROCEDURE DISTRIBUICAO_TAG TO CONFIGAPP"},
    // Firebird 3: the defaults of actions 1 and 2 go before the update.
    firebird3(8, "Setando valores default TIPO e PARENT_ID para a tabela TAGS...", sql, "ALTER TABLE TAGS ALTER TIPO DROP DEFAULT"),
    firebird3(8, sql, "ALTER TABLE TAGS ALTER PARENT_ID DROP DEFAULT"),
    {8, semLinha, sql, "UPDATE TAGS T SET T.PARENT_ID = -1, T.TIPO = 1 WHERE T.PARENT_ID IS NULL;"},
}, {
    {coluna("TAGS", "TIPO"), colunaComPadrao("TAGS", "TIPO"), coluna("TAGS", "PARENT_ID"),
     colunaComPadrao("TAGS", "PARENT_ID")},
    {procedimento("DISTRIBUICAO_TAG")},
    {sem(colunaComPadrao("TAGS", "TIPO")), sem(colunaComPadrao("TAGS", "PARENT_ID"))},
}};


const Passo versao15{15, {
    {1, "Criando tabela STATUS_COMM...", sql, "CREATE TABLE STATUS_COMM ( ID integer, MENSAGEM varchar(256) );"},
    {2, "Modificando permissões para a tabela STATUS_COMM...", sql, "grant all on STATUS_COMM to user CONFIGAPP, COMMSVC;"},
}, {
    {tabela("STATUS_COMM")},
}};


const Passo versao16{16, {
    {1, "Criando campos de parâmetros na tabela LOCAIS...", sql, "ALTER TABLE LOCAIS ADD PARAM6 Float;"},
    {2, semLinha, sql, "ALTER TABLE LOCAIS ADD PARAM7 Float;"},
    {3, semLinha, sql, "ALTER TABLE LOCAIS ADD PARAM8 Float;"},
    {4, semLinha, sql, "ALTER TABLE LOCAIS ADD PARAM9 Float;"},
    {5, semLinha, sql, "ALTER TABLE LOCAIS ADD PARAM10 Float;"},
    {6, "Adicionando linhas na tabela CONFIGS...", sql, "insert into CONFIGS values('PARAM6_NAME', 'Param 6')"},
    {7, semLinha, sql, "insert into CONFIGS values('PARAM7_NAME', 'Param 7')"},
    {8, semLinha, sql, "insert into CONFIGS values('PARAM8_NAME', 'Param 8')"},
    {9, semLinha, sql, "insert into CONFIGS values('PARAM9_NAME', 'Param 9')"},
    {10, semLinha, sql, "insert into CONFIGS values('PARAM10_NAME', 'Param 10')"},
    // Firebird 3: system tables are read-only; the same flag is cleared through DDL.
    {11, "Alterando tabela RATEIO_PARTICIPANTES...", substituida, "UPDATE RDB$RELATION_FIELDS SET RDB$NULL_FLAG = NULL WHERE RDB$FIELD_NAME = 'RATEIO_ID' AND RDB$RELATION_NAME = 'RATEIO_PARTICIPANTES';"},
    firebird3(11, sql, "ALTER TABLE RATEIO_PARTICIPANTES ALTER RATEIO_ID DROP NOT NULL"),
    {12, semLinha, substituida, "UPDATE RDB$RELATION_FIELDS SET RDB$NULL_FLAG = NULL WHERE RDB$FIELD_NAME = 'LOCAL_ID' AND RDB$RELATION_NAME = 'RATEIO_PARTICIPANTES';"},
    firebird3(12, sql, "ALTER TABLE RATEIO_PARTICIPANTES ALTER LOCAL_ID DROP NOT NULL"),
    {13, "Alterando tabela CANAIS...", sql, "ALTER TABLE CANAIS DROP CONSTRAINT FK_CANAIS_3"},
    {14, semLinha, sql, "alter table CANAIS add constraint FK_CANAIS_0 foreign key (LOCAL_ID) references LOCAIS (LOCAL_ID) on update CASCADE on delete SET NULL"},
}, {
    {coluna("LOCAIS", "PARAM6"), coluna("LOCAIS", "PARAM10"), linha("CONFIGS", "PARAM_NAME = 'PARAM6_NAME'"),
     linha("CONFIGS", "PARAM_NAME = 'PARAM10_NAME'"), sem(colunaNaoNula("RATEIO_PARTICIPANTES", "RATEIO_ID")),
     sem(colunaNaoNula("RATEIO_PARTICIPANTES", "LOCAL_ID")), sem(restricao("FK_CANAIS_3")), restricao("FK_CANAIS_0")},
}};


const Passo versao17{17, {
    {foraDaTabela, semLinha, vincularIs},
    {1, "Modificando o procedimento RATEIO_PARAMETRO...", arquivoScript, "update17_0.sql", Pasta::exe},
}, {
    repetivel("the file redefines the procedure with CREATE OR ALTER: run again, it defines the same one"),
}};


const Passo versao18{18, {
    {1, "Adicionando unidades de parâmetros em CONFIGS...", laco, nullptr, Pasta::trabalho, inserirUnidades},
}, {
    {linha("CONFIGS", "PARAM_NAME = 'PARAM1_UNIDADE'"), linha("CONFIGS", "PARAM_NAME = 'PARAM10_UNIDADE'")},
}};


const Passo versao19{19, {
    {1, "Criando generator GEN_TOTALIZADOR...", sql, "CREATE GENERATOR GEN_TOTALIZADOR"},
    // One transaction for each table, so that a failure keeps the tables before it.
    {foraDaTabela, semLinha, novaTransacao},
    {2, "Criando tabela TOTALIZADORES...", sql, "CREATE TABLE TOTALIZADORES (EQUIP_ID integer NOT NULL, STATUS integer, DATA timestamp, VALOR integer, OBS varchar(256), CONSTRAINT PK_TOTALIZADORES_0 PRIMARY KEY (EQUIP_ID))"},
    {3, semLinha, sql, "ALTER TABLE TOTALIZADORES ADD CONSTRAINT FK_TOTALIZADORES_0 FOREIGN KEY (EQUIP_ID) REFERENCES EQUIPAMENTOS (EQUIP_ID) ON UPDATE CASCADE ON DELETE CASCADE"},
    {4, semLinha, sql, "grant all on TOTALIZADORES to user CONFIGAPP, COMMSVC"},
    {foraDaTabela, semLinha, novaTransacao},
    {5, "Criando tabela TOTALIZADORES_ANTERIORES...", sql, "CREATE TABLE TOTALIZADORES_ANTERIORES (EQUIP_ID integer NOT NULL, STATUS integer, DATA timestamp, VALOR integer, CONSTRAINT PK_TOTALIZADORESANTERIORES_0 PRIMARY KEY (EQUIP_ID))"},
    {6, semLinha, sql, "ALTER TABLE TOTALIZADORES_ANTERIORES ADD CONSTRAINT FK_TOTALIZADORESANTERIORES_0 FOREIGN KEY (EQUIP_ID) REFERENCES EQUIPAMENTOS (EQUIP_ID) ON UPDATE CASCADE ON DELETE CASCADE"},
    {7, semLinha, sql, "grant all on TOTALIZADORES_ANTERIORES to user CONFIGAPP, COMMSVC"},
    {foraDaTabela, semLinha, novaTransacao},
    {8, "Criando tabela PARAMSEXPORTACAO...", sql, "CREATE TABLE PARAMSEXPORTACAO (EQUIP_ID integer NOT NULL, LUC varchar(32), SUBESTACAO varchar(32), MEDIDOR varchar(32), CONSTRAINT PK_PARAMSEXPORTACAO_0 PRIMARY KEY (EQUIP_ID))"},
    {9, semLinha, sql, "ALTER TABLE PARAMSEXPORTACAO ADD CONSTRAINT FK_PARAMSEXPORTACAO_0 FOREIGN KEY (EQUIP_ID) REFERENCES EQUIPAMENTOS (EQUIP_ID) ON UPDATE CASCADE ON DELETE CASCADE"},
    {10, semLinha, sql, "grant all on PARAMSEXPORTACAO to user CONFIGAPP, COMMSVC"},
}, {
    {gerador("GEN_TOTALIZADOR")},
    {tabela("TOTALIZADORES")},
    {tabela("TOTALIZADORES_ANTERIORES")},
    {tabela("PARAMSEXPORTACAO")},
}};

