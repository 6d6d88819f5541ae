/* Apportionment by tariff and demand: each participant place pays its
   demand in the run's period times the tariff's value in force on the
   last day of the period. The demand of a place is, for every channel of
   the apportionment's variable at the place or below it, the highest
   daily demand of the period (both days included), added up over those
   channels. The tariff value is the latest one dated on or before the
   last day, an undated value applying when no dated one does; the tariff
   is TARIFA when the caller gives one, else the apportionment's PARAM.
   Values are in cents; CONSUMO keeps the demand, PERCENTUAL the place's
   share of the demand. The run's earlier results are replaced, and the
   run is stamped and marked as not yet validated. Participant rows
   without a place are skipped. */

CREATE OR ALTER PROCEDURE RATEIO_TARIFA_DEMANDA (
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
DECLARE VARIABLE LUGAR    INTEGER;
DECLARE VARIABLE DEMANDA  DOUBLE PRECISION;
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
    FOR SELECT P.LOCAL_ID, COALESCE(SUM(M.PICO), 0)
          FROM (SELECT DISTINCT RP.LOCAL_ID
                  FROM RATEIO_PARTICIPANTES RP
                 WHERE RP.RATEIO_ID = :RATEIO
                   AND RP.LOCAL_ID IS NOT NULL) P
          LEFT JOIN (SELECT F.ANCESTRAL_ID, C.CANAL_ID, MAX(D.DEMANDA) AS PICO
                       FROM LOCAIS_FLAT F
                       JOIN CANAIS C ON C.LOCAL_ID = F.LOCAL_ID
                                    AND (:VARIAVEL IS NULL OR C.VAR_ID = :VARIAVEL)
                       JOIN HISTORICOS_D D ON D.CANAL_ID = C.CANAL_ID
                                          AND D.DATA BETWEEN :INICIO AND :FIM
                      GROUP BY F.ANCESTRAL_ID, C.CANAL_ID) M
                 ON M.ANCESTRAL_ID = P.LOCAL_ID
         GROUP BY P.LOCAL_ID
          INTO :LUGAR, :DEMANDA
    DO
        SOMA = SOMA + DEMANDA;

    FOR SELECT P.LOCAL_ID, COALESCE(SUM(M.PICO), 0)
          FROM (SELECT DISTINCT RP.LOCAL_ID
                  FROM RATEIO_PARTICIPANTES RP
                 WHERE RP.RATEIO_ID = :RATEIO
                   AND RP.LOCAL_ID IS NOT NULL) P
          LEFT JOIN (SELECT F.ANCESTRAL_ID, C.CANAL_ID, MAX(D.DEMANDA) AS PICO
                       FROM LOCAIS_FLAT F
                       JOIN CANAIS C ON C.LOCAL_ID = F.LOCAL_ID
                                    AND (:VARIAVEL IS NULL OR C.VAR_ID = :VARIAVEL)
                       JOIN HISTORICOS_D D ON D.CANAL_ID = C.CANAL_ID
                                          AND D.DATA BETWEEN :INICIO AND :FIM
                      GROUP BY F.ANCESTRAL_ID, C.CANAL_ID) M
                 ON M.ANCESTRAL_ID = P.LOCAL_ID
         GROUP BY P.LOCAL_ID
          INTO :LUGAR, :DEMANDA
    DO
        INSERT INTO RATEIO_RESULTADOS (EXEC_ID, LOCAL_ID, CONSUMO, PERCENTUAL, VALOR)
        VALUES (:EXEC_ID, :LUGAR, :DEMANDA,
                CASE WHEN :SOMA > 0 THEN 100 * :DEMANDA / :SOMA ELSE 0 END,
                ROUND(:DEMANDA * :PRECO, 2));

    UPDATE RATEIO_EXECS E
       SET E.DATA_EXEC = CURRENT_TIMESTAMP, E.VALIDADO = 'N'
     WHERE E.EXEC_ID = :EXEC_ID;
END^
