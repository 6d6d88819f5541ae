/* Distribution of what a place consumed among its channels: for every
   channel of place LUGAR and of the places below it, of variable VARIAVEL
   (all variables when null), the sum of its daily history from INICIO to
   FIM, both days included, and its share of the whole, largest first. */

CREATE PROCEDURE DISTRIBUICAO (
    LUGAR    INTEGER,
    VARIAVEL INTEGER,
    INICIO   DATE,
    FIM      DATE
)
RETURNS (
    CANAL_ID   INTEGER,
    LOCAL_ID   INTEGER,
    CONSUMO    DOUBLE PRECISION,
    PERCENTUAL DOUBLE PRECISION
)
AS
DECLARE VARIABLE SOMA DOUBLE PRECISION;
BEGIN
    SELECT COALESCE(SUM(D.VALOR), 0)
      FROM LOCAIS_FLAT F
      JOIN CANAIS C ON C.LOCAL_ID = F.LOCAL_ID
      JOIN HISTORICOS_D D ON D.CANAL_ID = C.CANAL_ID
     WHERE F.ANCESTRAL_ID = :LUGAR
       AND (:VARIAVEL IS NULL OR C.VAR_ID = :VARIAVEL)
       AND D.DATA BETWEEN :INICIO AND :FIM
      INTO :SOMA;

    FOR SELECT C.CANAL_ID, C.LOCAL_ID, COALESCE(SUM(D.VALOR), 0)
          FROM LOCAIS_FLAT F
          JOIN CANAIS C ON C.LOCAL_ID = F.LOCAL_ID
          LEFT JOIN HISTORICOS_D D ON D.CANAL_ID = C.CANAL_ID
                                  AND D.DATA BETWEEN :INICIO AND :FIM
         WHERE F.ANCESTRAL_ID = :LUGAR
           AND (:VARIAVEL IS NULL OR C.VAR_ID = :VARIAVEL)
         GROUP BY C.CANAL_ID, C.LOCAL_ID
         ORDER BY 3 DESC, 1
          INTO :CANAL_ID, :LOCAL_ID, :CONSUMO
    DO
    BEGIN
        IF (SOMA > 0) THEN
            PERCENTUAL = 100 * CONSUMO / SOMA;
        ELSE
            PERCENTUAL = 0;
        SUSPEND;
    END
END^
