/* Apportionment by a parameter of the places, now any of the ten place
   parameters: the weight is PARAM1 to PARAM10 of LOCAIS as the
   apportionment's PARAM says (1 to 10), else the participant's own fixed
   share, PESO; a missing or negative weight counts as zero, and if every
   weight is zero the parts are equal. CONSUMO keeps the weight each share
   was based on. The amount to split is MONTANTE when the caller gives
   one, else the sum of the run's cost items; values in cents, the
   rounding remainder going to the largest share; the run's earlier
   results are replaced and the run is stamped and marked as not yet
   validated. */

CREATE OR ALTER PROCEDURE RATEIO_PARAMETRO (
    EXEC_ID  INTEGER,
    MONTANTE DOUBLE PRECISION = NULL
)
AS
DECLARE VARIABLE DISTRIBUIDO DOUBLE PRECISION;
DECLARE VARIABLE RATEIO      INTEGER;
DECLARE VARIABLE PARAMETRO   SMALLINT;
DECLARE VARIABLE SOMA        DOUBLE PRECISION;
DECLARE VARIABLE PARTES      INTEGER;
DECLARE VARIABLE PARTE       DOUBLE PRECISION;
DECLARE VARIABLE PARCELA     DOUBLE PRECISION;
DECLARE VARIABLE LUGAR       INTEGER;
DECLARE VARIABLE PESO        DOUBLE PRECISION;
DECLARE VARIABLE MAIOR_PARTE DOUBLE PRECISION;
DECLARE VARIABLE MAIOR_LUGAR INTEGER;
BEGIN
    SELECT E.RATEIO_ID, R.PARAM
      FROM RATEIO_EXECS E
      JOIN RATEIOS R ON R.RATEIO_ID = E.RATEIO_ID
     WHERE E.EXEC_ID = :EXEC_ID
      INTO :RATEIO, :PARAMETRO;

    IF (MONTANTE IS NULL) THEN
        SELECT COALESCE(SUM(EI.VALOR), 0)
          FROM RATEIO_EXECITENS EI
          JOIN RATEIO_ITENS I ON I.ITEM_ID = EI.ITEM_ID
         WHERE EI.EXEC_ID = :EXEC_ID
           AND I.RATEIO_ID = :RATEIO
          INTO :MONTANTE;

    DELETE FROM RATEIO_RESULTADOS R
     WHERE R.EXEC_ID = :EXEC_ID;

    SOMA = 0;
    PARTES = 0;
    FOR SELECT RP.LOCAL_ID,
               MAX(MAXVALUE(COALESCE(CASE :PARAMETRO
                                         WHEN 1 THEN L.PARAM1
                                         WHEN 2 THEN L.PARAM2
                                         WHEN 3 THEN L.PARAM3
                                         WHEN 4 THEN L.PARAM4
                                         WHEN 5 THEN L.PARAM5
                                         WHEN 6 THEN L.PARAM6
                                         WHEN 7 THEN L.PARAM7
                                         WHEN 8 THEN L.PARAM8
                                         WHEN 9 THEN L.PARAM9
                                         WHEN 10 THEN L.PARAM10
                                         ELSE RP.PESO
                                     END, 0), 0))
          FROM RATEIO_PARTICIPANTES RP
          JOIN LOCAIS L ON L.LOCAL_ID = RP.LOCAL_ID
         WHERE RP.RATEIO_ID = :RATEIO
         GROUP BY RP.LOCAL_ID
          INTO :LUGAR, :PESO
    DO
    BEGIN
        SOMA = SOMA + PESO;
        PARTES = PARTES + 1;
    END

    DISTRIBUIDO = 0;
    FOR SELECT RP.LOCAL_ID,
               MAX(MAXVALUE(COALESCE(CASE :PARAMETRO
                                         WHEN 1 THEN L.PARAM1
                                         WHEN 2 THEN L.PARAM2
                                         WHEN 3 THEN L.PARAM3
                                         WHEN 4 THEN L.PARAM4
                                         WHEN 5 THEN L.PARAM5
                                         WHEN 6 THEN L.PARAM6
                                         WHEN 7 THEN L.PARAM7
                                         WHEN 8 THEN L.PARAM8
                                         WHEN 9 THEN L.PARAM9
                                         WHEN 10 THEN L.PARAM10
                                         ELSE RP.PESO
                                     END, 0), 0))
          FROM RATEIO_PARTICIPANTES RP
          JOIN LOCAIS L ON L.LOCAL_ID = RP.LOCAL_ID
         WHERE RP.RATEIO_ID = :RATEIO
         GROUP BY RP.LOCAL_ID
          INTO :LUGAR, :PESO
    DO
    BEGIN
        IF (SOMA > 0) THEN
            PARTE = PESO / SOMA;
        ELSE
            PARTE = 1E0 / PARTES;
        PARCELA = ROUND(MONTANTE * PARTE, 2);
        DISTRIBUIDO = DISTRIBUIDO + PARCELA;
        IF (MAIOR_LUGAR IS NULL OR PARTE > MAIOR_PARTE) THEN
        BEGIN
            MAIOR_PARTE = PARTE;
            MAIOR_LUGAR = LUGAR;
        END
        INSERT INTO RATEIO_RESULTADOS (EXEC_ID, LOCAL_ID, CONSUMO, PERCENTUAL, VALOR)
        VALUES (:EXEC_ID, :LUGAR, :PESO, 100 * :PARTE, :PARCELA);
    END

    IF (MAIOR_LUGAR IS NOT NULL) THEN
    BEGIN
        PARCELA = ROUND(MONTANTE - DISTRIBUIDO, 2);
        UPDATE RATEIO_RESULTADOS R
           SET R.VALOR = R.VALOR + :PARCELA
         WHERE R.EXEC_ID = :EXEC_ID
           AND R.LOCAL_ID = :MAIOR_LUGAR;
    END

    UPDATE RATEIO_EXECS E
       SET E.DATA_EXEC = CURRENT_TIMESTAMP, E.VALIDADO = 'N'
     WHERE E.EXEC_ID = :EXEC_ID;
END^
