/* Apportionment in equal parts, in the shape of the other apportionment
   procedures: the amount to split is MONTANTE when the caller gives one,
   else the sum of the cost items of the run; values are in cents, the
   rounding remainder going to the first place. Earlier results of the run
   are replaced, and the run is stamped and marked as not yet validated.
   Participant rows without a place are skipped.

   The signature only gains an input with a default: RATEIO is compiled in
   the same transaction as this redefinition and there still sees the old
   signature, so it calls with the run alone. */

CREATE OR ALTER PROCEDURE RATEIO_DIVISAO (
    EXEC_ID  INTEGER,
    MONTANTE DOUBLE PRECISION = NULL
)
AS
DECLARE VARIABLE RATEIO   INTEGER;
DECLARE VARIABLE PARTES   INTEGER;
DECLARE VARIABLE PARCELA  DOUBLE PRECISION;
DECLARE VARIABLE PRIMEIRO INTEGER;
BEGIN
    SELECT E.RATEIO_ID
      FROM RATEIO_EXECS E
     WHERE E.EXEC_ID = :EXEC_ID
      INTO :RATEIO;

    IF (MONTANTE IS NULL) THEN
        SELECT COALESCE(SUM(EI.VALOR), 0)
          FROM RATEIO_EXECITENS EI
          JOIN RATEIO_ITENS I ON I.ITEM_ID = EI.ITEM_ID
         WHERE EI.EXEC_ID = :EXEC_ID
           AND I.RATEIO_ID = :RATEIO
          INTO :MONTANTE;

    SELECT COUNT(DISTINCT RP.LOCAL_ID), MIN(RP.LOCAL_ID)
      FROM RATEIO_PARTICIPANTES RP
     WHERE RP.RATEIO_ID = :RATEIO
       AND RP.LOCAL_ID IS NOT NULL
      INTO :PARTES, :PRIMEIRO;

    DELETE FROM RATEIO_RESULTADOS R
     WHERE R.EXEC_ID = :EXEC_ID;

    IF (PARTES > 0) THEN
    BEGIN
        PARCELA = ROUND(MONTANTE / PARTES, 2);
        INSERT INTO RATEIO_RESULTADOS (EXEC_ID, LOCAL_ID, PERCENTUAL, VALOR)
        SELECT DISTINCT :EXEC_ID, RP.LOCAL_ID, 100E0 / :PARTES, :PARCELA
          FROM RATEIO_PARTICIPANTES RP
         WHERE RP.RATEIO_ID = :RATEIO
           AND RP.LOCAL_ID IS NOT NULL;

        PARCELA = ROUND(MONTANTE - PARCELA * PARTES, 2);
        UPDATE RATEIO_RESULTADOS R
           SET R.VALOR = R.VALOR + :PARCELA
         WHERE R.EXEC_ID = :EXEC_ID
           AND R.LOCAL_ID = :PRIMEIRO;
    END

    UPDATE RATEIO_EXECS E
       SET E.DATA_EXEC = CURRENT_TIMESTAMP, E.VALIDADO = 'N'
     WHERE E.EXEC_ID = :EXEC_ID;
END^
