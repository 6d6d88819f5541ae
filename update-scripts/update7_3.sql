/* Apportionment by tariff: each participant place pays what the channels
   of the place and of every place below it measured of the variable of the
   apportionment in the period of the run, both days included, times the
   value of the tariff in force on the last day of the period (the latest
   value dated on or before it; an undated value applies when no dated one
   does). The tariff is TARIFA when the caller gives one, else PARAM of the
   apportionment. Values are in cents; PERCENTUAL is the share of the
   consumption that falls to the place. Earlier results of the run are
   replaced, and the run is stamped and marked as not yet validated.
   Participant rows without a place are skipped. */

CREATE PROCEDURE RATEIO_TARIFA (
    EXEC_ID INTEGER,
    TARIFA  INTEGER = NULL
)
AS
DECLARE VARIABLE RATEIO   INTEGER;
DECLARE VARIABLE VARIAVEL INTEGER;
DECLARE VARIABLE INICIO   DATE;
DECLARE VARIABLE FIM      DATE;
DECLARE VARIABLE PRECO    DOUBLE PRECISION;
DECLARE VARIABLE SOMA     DOUBLE PRECISION;
DECLARE VARIABLE PARCELA  DOUBLE PRECISION;
DECLARE VARIABLE LUGAR    INTEGER;
DECLARE VARIABLE CONSUMO  DOUBLE PRECISION;
BEGIN
    SELECT E.RATEIO_ID, R.VAR_ID, E.DATA_INI, E.DATA_FIM, COALESCE(:TARIFA, R.PARAM)
      FROM RATEIO_EXECS E
      JOIN RATEIOS R ON R.RATEIO_ID = E.RATEIO_ID
     WHERE E.EXEC_ID = :EXEC_ID
      INTO :RATEIO, :VARIAVEL, :INICIO, :FIM, :TARIFA;

    SELECT FIRST 1 TV.VALOR
      FROM TARIFAS_VALORES TV
     WHERE TV.TARIFA_ID = :TARIFA
       AND (TV.DATA IS NULL OR TV.DATA <= :FIM)
     ORDER BY TV.DATA DESC NULLS LAST
      INTO :PRECO;
    PRECO = COALESCE(PRECO, 0);

    DELETE FROM RATEIO_RESULTADOS R
     WHERE R.EXEC_ID = :EXEC_ID;

    SOMA = 0;
    FOR SELECT P.LOCAL_ID, COALESCE(SUM(D.VALOR), 0)
          FROM (SELECT DISTINCT RP.LOCAL_ID
                  FROM RATEIO_PARTICIPANTES RP
                 WHERE RP.RATEIO_ID = :RATEIO
                   AND RP.LOCAL_ID IS NOT NULL) P
          LEFT JOIN LOCAIS_FLAT F ON F.ANCESTRAL_ID = P.LOCAL_ID
          LEFT JOIN CANAIS C ON C.LOCAL_ID = F.LOCAL_ID
                            AND (:VARIAVEL IS NULL OR C.VAR_ID = :VARIAVEL)
          LEFT JOIN HISTORICOS_D D ON D.CANAL_ID = C.CANAL_ID
                                  AND D.DATA BETWEEN :INICIO AND :FIM
         GROUP BY P.LOCAL_ID
          INTO :LUGAR, :CONSUMO
    DO
        SOMA = SOMA + CONSUMO;

    FOR SELECT P.LOCAL_ID, COALESCE(SUM(D.VALOR), 0)
          FROM (SELECT DISTINCT RP.LOCAL_ID
                  FROM RATEIO_PARTICIPANTES RP
                 WHERE RP.RATEIO_ID = :RATEIO
                   AND RP.LOCAL_ID IS NOT NULL) P
          LEFT JOIN LOCAIS_FLAT F ON F.ANCESTRAL_ID = P.LOCAL_ID
          LEFT JOIN CANAIS C ON C.LOCAL_ID = F.LOCAL_ID
                            AND (:VARIAVEL IS NULL OR C.VAR_ID = :VARIAVEL)
          LEFT JOIN HISTORICOS_D D ON D.CANAL_ID = C.CANAL_ID
                                  AND D.DATA BETWEEN :INICIO AND :FIM
         GROUP BY P.LOCAL_ID
          INTO :LUGAR, :CONSUMO
    DO
    BEGIN
        PARCELA = ROUND(CONSUMO * PRECO, 2);
        INSERT INTO RATEIO_RESULTADOS (EXEC_ID, LOCAL_ID, CONSUMO, PERCENTUAL, VALOR)
        VALUES (:EXEC_ID, :LUGAR, :CONSUMO,
                CASE WHEN :SOMA > 0 THEN 100 * :CONSUMO / :SOMA ELSE 0 END,
                :PARCELA);
    END

    UPDATE RATEIO_EXECS E
       SET E.DATA_EXEC = CURRENT_TIMESTAMP, E.VALIDADO = 'N'
     WHERE E.EXEC_ID = :EXEC_ID;
END^
