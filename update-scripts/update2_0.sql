/* Apportionment by individual consumption. The amount of the cost items of
   run EXEC_ID of apportionment RATEIO_ID is split among the participant
   places in proportion to what the channels of each place (the place
   itself and every place below it) measured of the variable of the
   apportionment from DATA_INI to DATA_FIM, both days included. One result
   row per place; running it again overwrites those rows. */
CREATE PROCEDURE RATEIO_CONSUMOIND (
    EXEC_ID   INTEGER,
    RATEIO_ID INTEGER,
    DATA_INI  DATE,
    DATA_FIM  DATE
)
AS
DECLARE VARIABLE VARIAVEL INTEGER;
DECLARE VARIABLE MONTANTE DOUBLE PRECISION;
DECLARE VARIABLE SOMA     DOUBLE PRECISION;
DECLARE VARIABLE LUGAR    INTEGER;
DECLARE VARIABLE CONSUMO  DOUBLE PRECISION;
BEGIN
    SELECT R.VAR_ID
      FROM RATEIOS R
     WHERE R.RATEIO_ID = :RATEIO_ID
      INTO :VARIAVEL;

    SELECT COALESCE(SUM(EI.VALOR), 0)
      FROM RATEIO_EXECITENS EI
      JOIN RATEIO_ITENS I ON I.ITEM_ID = EI.ITEM_ID
     WHERE EI.EXEC_ID = :EXEC_ID
       AND I.RATEIO_ID = :RATEIO_ID
      INTO :MONTANTE;

    SOMA = 0;
    FOR SELECT P.LOCAL_ID, COALESCE(SUM(H.VALOR), 0)
          FROM (SELECT DISTINCT RP.LOCAL_ID
                  FROM RATEIO_PARTICIPANTES RP
                  JOIN LOCAIS L ON L.LOCAL_ID = RP.LOCAL_ID
                 WHERE RP.RATEIO_ID = :RATEIO_ID) P
          LEFT JOIN LOCAIS_FLAT F ON F.ANCESTRAL_ID = P.LOCAL_ID
          LEFT JOIN CANAIS C ON C.LOCAL_ID = F.LOCAL_ID
                            AND (:VARIAVEL IS NULL OR C.VAR_ID = :VARIAVEL)
          LEFT JOIN HISTORICOS_H H ON H.CANAL_ID = C.CANAL_ID
                                  AND H.DATA >= :DATA_INI
                                  AND H.DATA < :DATA_FIM + 1
         GROUP BY P.LOCAL_ID
          INTO :LUGAR, :CONSUMO
    DO
        SOMA = SOMA + CONSUMO;

    FOR SELECT P.LOCAL_ID, COALESCE(SUM(H.VALOR), 0)
          FROM (SELECT DISTINCT RP.LOCAL_ID
                  FROM RATEIO_PARTICIPANTES RP
                  JOIN LOCAIS L ON L.LOCAL_ID = RP.LOCAL_ID
                 WHERE RP.RATEIO_ID = :RATEIO_ID) P
          LEFT JOIN LOCAIS_FLAT F ON F.ANCESTRAL_ID = P.LOCAL_ID
          LEFT JOIN CANAIS C ON C.LOCAL_ID = F.LOCAL_ID
                            AND (:VARIAVEL IS NULL OR C.VAR_ID = :VARIAVEL)
          LEFT JOIN HISTORICOS_H H ON H.CANAL_ID = C.CANAL_ID
                                  AND H.DATA >= :DATA_INI
                                  AND H.DATA < :DATA_FIM + 1
         GROUP BY P.LOCAL_ID
          INTO :LUGAR, :CONSUMO
    DO
        UPDATE OR INSERT INTO RATEIO_RESULTADOS (EXEC_ID, LOCAL_ID, CONSUMO, PERCENTUAL, VALOR)
        VALUES (:EXEC_ID, :LUGAR, :CONSUMO,
                CASE WHEN :SOMA > 0 THEN 100 * :CONSUMO / :SOMA ELSE 0 END,
                CASE WHEN :SOMA > 0 THEN :MONTANTE * :CONSUMO / :SOMA ELSE 0 END)
        MATCHING (EXEC_ID, LOCAL_ID);
END
