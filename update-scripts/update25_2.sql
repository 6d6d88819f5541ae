/* Apportionment by demand with a minimum. When the apportionment's
   CONSUMO_MIN_PARAM names a place parameter (1 to 10, read through
   READ_PARAMETER), each participant place counts as having at least that
   parameter's value as its demand; without it, or where the place does
   not set it, the measured demand counts. Otherwise as before: each
   participant place pays in proportion to its demand in the run's
   period, both days included: for every channel of the apportionment's
   variable at the place or at a place below it, the highest daily demand
   of the period, added up over those channels; if no participant has any
   demand, the parts are equal. The amount to split is MONTANTE when the
   caller gives one, else the sum of the run's cost items; values are in
   cents, the rounding remainder going to the largest share. CONSUMO keeps
   the demand counted. The run's earlier results are replaced, and the run
   is stamped and marked as not yet validated. Participant rows without a
   place are skipped. */

CREATE OR ALTER PROCEDURE RATEIO_DEMANDA (
    EXEC_ID  INTEGER,
    MONTANTE DOUBLE PRECISION = NULL
)
AS
DECLARE VARIABLE DISTRIBUIDO DOUBLE PRECISION;
DECLARE VARIABLE RATEIO      INTEGER;
DECLARE VARIABLE VARIAVEL    INTEGER;
DECLARE VARIABLE INICIO      DATE;
DECLARE VARIABLE FIM         DATE;
DECLARE VARIABLE PARAM_MIN   SMALLINT;
DECLARE VARIABLE MINIMO      DOUBLE PRECISION;
DECLARE VARIABLE SOMA        DOUBLE PRECISION;
DECLARE VARIABLE PARTES      INTEGER;
DECLARE VARIABLE PARTE       DOUBLE PRECISION;
DECLARE VARIABLE PARCELA     DOUBLE PRECISION;
DECLARE VARIABLE LUGAR       INTEGER;
DECLARE VARIABLE DEMANDA     DOUBLE PRECISION;
DECLARE VARIABLE MAIOR_PARTE DOUBLE PRECISION;
DECLARE VARIABLE MAIOR_LUGAR INTEGER;
BEGIN
    SELECT E.RATEIO_ID, R.VAR_ID, E.DATA_INI, E.DATA_FIM, R.CONSUMO_MIN_PARAM
      FROM RATEIO_EXECS E
      JOIN RATEIOS R ON R.RATEIO_ID = E.RATEIO_ID
     WHERE E.EXEC_ID = :EXEC_ID
      INTO :RATEIO, :VARIAVEL, :INICIO, :FIM, :PARAM_MIN;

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
    BEGIN
        IF (PARAM_MIN IS NOT NULL) THEN
        BEGIN
            EXECUTE PROCEDURE READ_PARAMETER :LUGAR, :PARAM_MIN RETURNING_VALUES :MINIMO;
            DEMANDA = MAXVALUE(DEMANDA, COALESCE(MINIMO, 0));
        END
        SOMA = SOMA + DEMANDA;
        PARTES = PARTES + 1;
    END

    DISTRIBUIDO = 0;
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
    BEGIN
        IF (PARAM_MIN IS NOT NULL) THEN
        BEGIN
            EXECUTE PROCEDURE READ_PARAMETER :LUGAR, :PARAM_MIN RETURNING_VALUES :MINIMO;
            DEMANDA = MAXVALUE(DEMANDA, COALESCE(MINIMO, 0));
        END
        IF (SOMA > 0) THEN
            PARTE = DEMANDA / SOMA;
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
        VALUES (:EXEC_ID, :LUGAR, :DEMANDA, 100 * :PARTE, :PARCELA);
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

GRANT EXECUTE ON PROCEDURE READ_PARAMETER TO PROCEDURE RATEIO_DEMANDA^
