/* What channel CANAL measured in each month that has days from INICIO to
   FIM, only those days counted, split into the peak window (hours starting
   from PONTA_INI up to, not including, PONTA_FIM) and off-peak. DATA is
   the first day of the month. Without a window everything is off-peak. */

CREATE PROCEDURE GRUPO_FP_MES (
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
DECLARE VARIABLE MES SMALLINT;
BEGIN
    FOR SELECT EXTRACT(YEAR FROM H.DATA), EXTRACT(MONTH FROM H.DATA),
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
         GROUP BY EXTRACT(YEAR FROM H.DATA), EXTRACT(MONTH FROM H.DATA)
         ORDER BY 1, 2
          INTO :ANO, :MES, :PONTA, :TOTAL
    DO
    BEGIN
        DATA = DATEADD((MES - 1) MONTH TO CAST(ANO || '-01-01' AS DATE));
        FORA_PONTA = TOTAL - PONTA;
        SUSPEND;
    END
END^
