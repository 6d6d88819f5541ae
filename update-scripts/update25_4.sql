/* Apportionment by tariff with a minimum consumption. When the
   apportionment's CONSUMO_MIN_PARAM names a place parameter (1 to 10,
   read through READ_PARAMETER), each participant place is billed for at
   least that parameter's value; without it, or where the place does not
   set it, what was measured is billed. Otherwise as before: each
   participant place pays what the channels of the place and of every
   place below it measured of the apportionment's variable in the run's
   period, both days included, times the tariff's value in force on the
   last day of the period (the latest value dated on or before it; an
   undated value applies when no dated one does). The tariff is TARIFA
   when the caller gives one, else the apportionment's PARAM. Values are
   in cents; CONSUMO keeps the consumption billed, PERCENTUAL the place's
   share of it. The run's earlier results are replaced, and the run is
   stamped and marked as not yet validated. Participant rows without a
   place are skipped. */

CREATE OR ALTER PROCEDURE RATEIO_TARIFA (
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
DECLARE VARIABLE PARAM_MIN SMALLINT;
DECLARE VARIABLE MINIMO   DOUBLE PRECISION;
BEGIN
    SELECT E.RATEIO_ID, R.VAR_ID, E.DATA_INI, E.DATA_FIM, COALESCE(:TARIFA, R.PARAM),
           R.CONSUMO_MIN_PARAM
      FROM RATEIO_EXECS E
      JOIN RATEIOS R ON R.RATEIO_ID = E.RATEIO_ID
     WHERE E.EXEC_ID = :EXEC_ID
      INTO :RATEIO, :VARIAVEL, :INICIO, :FIM, :TARIFA, :PARAM_MIN;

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
    BEGIN
        IF (PARAM_MIN IS NOT NULL) THEN
        BEGIN
            EXECUTE PROCEDURE READ_PARAMETER :LUGAR, :PARAM_MIN RETURNING_VALUES :MINIMO;
            CONSUMO = MAXVALUE(CONSUMO, COALESCE(MINIMO, 0));
        END
        SOMA = SOMA + CONSUMO;
    END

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
        IF (PARAM_MIN IS NOT NULL) THEN
        BEGIN
            EXECUTE PROCEDURE READ_PARAMETER :LUGAR, :PARAM_MIN RETURNING_VALUES :MINIMO;
            CONSUMO = MAXVALUE(CONSUMO, COALESCE(MINIMO, 0));
        END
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

GRANT EXECUTE ON PROCEDURE READ_PARAMETER TO PROCEDURE RATEIO_TARIFA^
