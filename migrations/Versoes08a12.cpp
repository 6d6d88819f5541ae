// Versions 8 to 12: apportionments cleared and periods turned into time
// segments, the demand apportionment procedures, alarm index and device
// states, the on-line device tables and their validity time.

#include "migrations/PassoEmAndamento.h"
#include "db/SQLData.h"
#include "migrations/Passos.h"

namespace {

using enum Tipo;

// Each period becomes one segment with its own key, its times and its days.
// Runs on the step's third transaction, which the next row commits; nothing
// here is caught, so a failure ends the run with the segments uncommitted.
bool converterPeriodos(PassoEmAndamento& execucao, const Acao& acao)
{
    Transaction* t = &execucao.transacao();
    auto consulta = CriarSQL(execucao.modulo(), QString::fromUtf8(acao.texto), t);
    auto insercao = CriarSQL(execucao.modulo(),
        QStringLiteral("insert into PERIODOS_SEGMENTOS(PERIODO_ID, STARTTIME, ENDTIME, DIAS) "
                       "values (:PERIODO_ID, :STARTTIME, :ENDTIME, :DIAS)"),
        t);
    const auto campo = [&](const char* nome) -> const Valor& {
        return consulta->FieldByName(QString::fromLatin1(nome));
    };
    const auto parametro = [&](const char* nome) { return insercao->ParamByName(QString::fromLatin1(nome)); };

    consulta->ExecQuery();
    while (!consulta->Eof()) {
        // A null reads as 0 or as 1899-12-30 00:00, so it binds as zero.
        parametro("PERIODO_ID").setInteger(campo("PERIODO_ID").asInteger());
        parametro("STARTTIME").setTime(campo("STARTTIME").asDateTime());
        parametro("ENDTIME").setTime(campo("ENDTIME").asDateTime());
        parametro("DIAS").setInteger(campo("DIAS").asInteger());
        insercao->ExecQuery();
        consulta->Next();
    }
    return true;
}

}  // namespace

const Passo versao8{8, {
    {1, "Removendo rateios antigos...", sql, "delete from RATEIOS"},
    // Firebird 3: the NOT NULL that version 7 could not give GRUPO_ID; with every apportionment just deleted, the commit finds no null.
    firebird3(1, sql, "alter table RATEIOS alter GRUPO_ID set not null"),
    {2, "Criando tabela PERIODOS_SEGMENTOS...", sql, "CREATE TABLE PERIODOS_SEGMENTOS ( SEGMENTO_ID INTEGER NOT NULL, PERIODO_ID INTEGER NOT NULL, STARTTIME TIME NOT NULL, ENDTIME TIME NOT NULL, DIAS INTEGER DEFAULT 255 NOT NULL, CONSTRAINT PK_SEGMENTO_ID PRIMARY KEY (SEGMENTO_ID), FOREIGN KEY (PERIODO_ID) REFERENCES PERIODOS (PERIODO_ID) ON UPDATE CASCADE ON DELETE CASCADE );"},
    // The trigger and its generator are committed before any segment is inserted.
    {foraDaTabela, semLinha, novaTransacao},
    {3, "Modificando permissões para a tabela PERIODOS_SEGMENTOS...", sql, "grant all on PERIODOS_SEGMENTOS to user CONFIGAPP, COMMSVC;"},
    {4, "Criando generator GEN_SEGMENTOID...", sql, "CREATE GENERATOR GEN_SEGMENTOID;"},
    {5, "Criando trigger TRIG_SEGMENTOS_1...", sql, "CREATE TRIGGER TRIG_PERIODOS_SEGMENTOS_1 FOR PERIODOS_SEGMENTOS ACTIVE BEFORE INSERT POSITION 0 as begin new.SEGMENTO_ID = GEN_ID(GEN_SEGMENTOID, 1); end"},
    // Firebird 3: the trigger may draw from its generator only with the right to use it.
    firebird3(5, sql, "GRANT USAGE ON GENERATOR GEN_SEGMENTOID TO TRIGGER TRIG_PERIODOS_SEGMENTOS_1"),
    {foraDaTabela, semLinha, novaTransacao},
    // A conversion that was interrupted may have drawn numbers from the
    // generator; the resumed one numbers the segments from 1 again, as an
    // uninterrupted one does.
    {foraDaTabela, semLinha, aoRetomar, "SET GENERATOR GEN_SEGMENTOID TO 0"},
    {6, "Convertendo períodos antigos para segmentos...", consulta, "select * from PERIODOS", Pasta::trabalho, converterPeriodos,
        "insert into PERIODOS_SEGMENTOS(PERIODO_ID, STARTTIME, ENDTIME, DIAS) select PERIODO_ID, coalesce(STARTTIME, cast('00:00:00' as time)), coalesce(ENDTIME, cast('00:00:00' as time)), coalesce(DIAS, 0) from PERIODOS"},
    // The segments are committed before the columns they were copied from go.
    {foraDaTabela, semLinha, novaTransacao},
    {foraDaTabela, semLinha, vincularIs},
    // Dropped for good: an object of the installation that uses one of them could not be made again.
    {foraDaTabela, semLinha, semDependentes, "PERIODOS.STARTTIME,PERIODOS.ENDTIME,PERIODOS.DIAS"},
    {7, "Excluindo campos da tabela PERIODOS...", script, "alter table PERIODOS drop STARTTIME;^ alter table PERIODOS drop ENDTIME;^ alter table PERIODOS drop DIAS;"},
}, {
    {tabela("PERIODOS_SEGMENTOS"), colunaNaoNula("RATEIOS", "GRUPO_ID")},
    {gerador("GEN_SEGMENTOID"), gatilho("TRIG_PERIODOS_SEGMENTOS_1")},
    // Without periods it inserts nothing, and running it again inserts nothing.
    {linhasCopiadas("PERIODOS_SEGMENTOS", "PERIODOS")},
    {sem(coluna("PERIODOS", "STARTTIME")), sem(coluna("PERIODOS", "ENDTIME")), sem(coluna("PERIODOS", "DIAS"))},
}};


const Passo versao9{9, {
    {foraDaTabela, semLinha, vincularIs},
    {1, "Inserindo o procedimento RATEIO_DEMANDA...", arquivoScript, "update9_0.sql"},
    {2, "Inserindo o procedimento RATEIO_TARIFA_DEMANDA...", arquivoScript, "update9_1.sql"},
    {3, "Modificando o procedimento RATEIO...", arquivoScript, "update9_2.sql"},
    // The grants name procedures that must be committed first.
    {foraDaTabela, semLinha, novaTransacao},
    {4, "Modificando permissões para o procedimento RATEIO_DEMANDA...", sql, "GRANT EXECUTE ON PROCEDURE RATEIO_DEMANDA TO CONFIGAPP"},
    {5, "Modificando permissões para o procedimento RATEIO_TARIFA_DEMANDA...", sql, "GRANT EXECUTE ON PROCEDURE RATEIO_TARIFA_DEMANDA TO CONFIGAPP"},
}, {
    {procedimento("RATEIO_DEMANDA"), procedimento("RATEIO_TARIFA_DEMANDA")},
    repetivel("only grants: granting a right already held changes nothing"),
}};


const Passo versao10{10, {
    {1, "Criando índice IDX_ALARMES_DATA_DESC...", sql, "CREATE DESCENDING INDEX IDX_ALARMES_DATA_DESC ON ALARMES (DATA)"},
    {2, "Criando tabela STATUS_EQUIPS...", sql, "CREATE TABLE STATUS_EQUIPS ( EQUIP_ID integer, STATUS smallint, TEXTO varchar(100), FOREIGN KEY (EQUIP_ID) REFERENCES EQUIPAMENTOS (EQUIP_ID) ON UPDATE CASCADE ON DELETE CASCADE );"},
    {3, "Modificando permissões para a tabela STATUS_EQUIPS...", sql, "grant all on STATUS_EQUIPS to user CONFIGAPP, COMMSVC;"},
}, {
    {indice("IDX_ALARMES_DATA_DESC"), tabela("STATUS_EQUIPS")},
}};


const Passo versao11{11, {
    {1, "Criando tabela ONLINE_EQUIPS...", sql, "CREATE TABLE ONLINE_EQUIPS ( EQUIP_ID integer NOT NULL, GUID varchar(38) NOT NULL );"},
    {2, "Modificando permissões para a tabela ONLINE_EQUIPS...", sql, "grant all on ONLINE_EQUIPS to user CONFIGAPP, COMMSVC;"},
    {3, "Criando tabela ONLINE_VALUES...", sql, "CREATE TABLE ONLINE_VALUES ( EQUIP_ID integer NOT NULL, VAR varchar(128) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_BR, VALOR varchar(128) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_BR );"},
    {4, "Modificando permissões para a tabela ONLINE_VALUES...", sql, "grant all on ONLINE_VALUES to user CONFIGAPP, COMMSVC;"},
}, {
    {tabela("ONLINE_EQUIPS"), tabela("ONLINE_VALUES")},
}};


const Passo versao12{12, {
    // Firebird 3: a NOT NULL column added to a table with rows needs a value for them; the default is dropped on a later transaction, since dropped on this one the commit would still find the rows null.
    {1, "Adicionando campo VALIDADE à tabela ONLINE_EQUIPS...", substituida, "ALTER TABLE ONLINE_EQUIPS ADD VALIDADE Timestamp NOT NULL;"},
    firebird3(1, sql, "ALTER TABLE ONLINE_EQUIPS ADD VALIDADE Timestamp DEFAULT CURRENT_TIMESTAMP NOT NULL;"),
    firebird3(1, novaTransacao),
    firebird3(1, sql, "ALTER TABLE ONLINE_EQUIPS ALTER VALIDADE DROP DEFAULT"),
}, {
    {coluna("ONLINE_EQUIPS", "VALIDADE"), colunaComPadrao("ONLINE_EQUIPS", "VALIDADE")},
    {sem(colunaComPadrao("ONLINE_EQUIPS", "VALIDADE"))},
}};

