// Versions 3 to 5: execute rights on the history procedures, new definitions
// of the apportionment and history procedures with the demand calculation, the
// default demand variable and the trigger on the hourly history.

#include "migrations/Passos.h"

namespace {

using enum Tipo;

}  // namespace

// One transaction, no departures.
const Passo versao3{3, {
    {1, "Alterando permissões do DB...", sql, "grant EXECUTE ON PROCEDURE ATUALIZA_HISTDIA TO USER COMMSVC"},
    {2, semLinha,                        sql, "grant EXECUTE ON PROCEDURE ATUALIZA_HISTMES TO USER COMMSVC"},
}, {
    repetivel("only grants: granting a right already held changes nothing"),
}};


// `is` is bound to the step's transaction before anything else, so the three
// update scripts commit together with the grants and seed rows around them.
// A right that a restore (gbak) left with an empty grant option keeps it
// through GRANT ... WITH GRANT OPTION; the revoke and the grant again after
// actions 7 and 10 give it the option on every database.
const Passo versao4{4, {
    {foraDaTabela, semLinha,                                                   vincularIs},
    {           1, "Alterando procedimentos dos rateios...",                   arquivoScript, "update4_0.sql"},
    {           2, semLinha,                                                   sql,           "GRANT EXECUTE ON PROCEDURE RATEIO_CONSUMOIND TO CLIENTAPP"},
    {           3, semLinha,                                                   sql,           "GRANT EXECUTE ON PROCEDURE RATEIO_CONSUMOIND TO CONFIGAPP"},
    {           4, semLinha,                                                   sql,           "GRANT EXECUTE ON PROCEDURE RATEIO_CONSUMOIND TO SYSDBA"},
    {           5, "Adicionando cálculo de demandas...",                       arquivoScript, "update4_1.sql"},
    {           6, semLinha,                                                   sql,           "GRANT EXECUTE ON PROCEDURE ATUALIZA_HISTDIA TO COMMSVC"},
    {           7, semLinha,                                                   sql,           "GRANT EXECUTE ON PROCEDURE ATUALIZA_HISTDIA TO CONFIGAPP WITH GRANT OPTION"},
    firebird3(  7,                                                             sql,           "REVOKE EXECUTE ON PROCEDURE ATUALIZA_HISTDIA FROM CONFIGAPP"),
    firebird3(  7,                                                             sql,           "GRANT EXECUTE ON PROCEDURE ATUALIZA_HISTDIA TO CONFIGAPP WITH GRANT OPTION"),
    {           8, semLinha,                                                   arquivoScript, "update4_2.sql"},
    {           9, semLinha,                                                   sql,           "GRANT EXECUTE ON PROCEDURE ATUALIZA_HISTMES TO COMMSVC"},
    {          10, semLinha,                                                   sql,           "GRANT EXECUTE ON PROCEDURE ATUALIZA_HISTMES TO CONFIGAPP WITH GRANT OPTION"},
    firebird3( 10,                                                             sql,           "REVOKE EXECUTE ON PROCEDURE ATUALIZA_HISTMES FROM CONFIGAPP"),
    firebird3( 10,                                                             sql,           "GRANT EXECUTE ON PROCEDURE ATUALIZA_HISTMES TO CONFIGAPP WITH GRANT OPTION"),
    {          11, "Adicionando variável padrão de demanda...",                sql,           "insert into VARIAVEIS values(201, 'Demanda Ativa', 'D', 'kW')"},
    {          12, semLinha,                                                   sql,           "update VARIAVEIS set VAR_ID = 201 where DESCRICAO = 'Demanda Ativa'"},
    {          13, "Adicionando primeiro período para variável de demanda...", sql,           "insert into PERIODOS(VAR_ID, STARTTIME, ENDTIME, DESCRICAO, COR, DIAS) values(201, '00:00:00', '00:00:00', 'Fora de ponta', 16711680, 255)"},
    {          14, "Adicionando segundo período para variável de demanda...",  sql,           "insert into PERIODOS(VAR_ID, STARTTIME, ENDTIME, DESCRICAO, COR, DIAS) values(201, '18:00:00', '21:00:00', 'Ponta', 255, 124)"},
}, {
    {direitoComOpcao("CONFIGAPP", "ATUALIZA_HISTDIA"), direitoComOpcao("CONFIGAPP", "ATUALIZA_HISTMES")},
}};


// One transaction, no departures; CREATE OR ALTER makes it safe to replay.
const Passo versao5{5, {
    {1, "Alterando Trigger de históricos horários...", sql, "CREATE or ALTER TRIGGER TRIG_HISTORICOS_H_2 FOR HISTORICOS_H ACTIVE AFTER UPDATE POSITION 0 AS begin execute procedure ATUALIZA_HISTDIA new.CANAL_ID, new.DATA; end"},
}, {
    repetivel("CREATE OR ALTER TRIGGER: run again, it defines the same trigger"),
}};

