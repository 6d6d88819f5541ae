/* What channel CANAL measured in each year that has days from INICIO to
   FIM, only those days counted, split into the peak window (hours starting
   from PONTA_INI up to, not including, PONTA_FIM) and off-peak. DATA is
   the first of January. Without a window everything is off-peak. */

CREATE PROCEDURE GRUPO_FP_ANO (
    CANAL     INTEGER,
    INICIO    DATE,
    FIM       DATE,
    PONTA_INI TIME,
    PONTA_FIM TIME
)
RETURNS (
    DATA       DATE,
    PONTA      DOUBLE PRECISION,
    FORA_PONTA DOUBLE PRECISION,
    TOTAL      DOUBLE PRECISION
)
AS
DECLARE VARIABLE ANO SMALLINT;
BEGIN
    FOR SELECT EXTRACT(YEAR FROM H.DATA),
               COALESCE(SUM(CASE
                                WHEN CAST(H.DATA AS TIME) >= :PONTA_INI
                                 AND CAST(H.DATA AS TIME) < :PONTA_FIM
                                THEN H.VALOR
                            END), 0),
               COALESCE(SUM(H.VALOR), 0)
          FROM HISTORICOS_H H
         WHERE H.CANAL_ID = :CANAL
           AND H.DATA >= :INICIO
           AND H.DATA < :FIM + 1
         GROUP BY EXTRACT(YEAR FROM H.DATA)
         ORDER BY 1
          INTO :ANO, :PONTA, :TOTAL
    DO
    BEGIN
        DATA = CAST(ANO || '-01-01' AS DATE);
        FORA_PONTA = TOTAL - PONTA;
        SUSPEND;
    END
END^
