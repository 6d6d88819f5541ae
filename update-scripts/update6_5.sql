/* What channel CANAL measured on each day from INICIO to FIM, split into
   the peak window (hours starting from PONTA_INI up to, not including,
   PONTA_FIM) and the rest of the day, off-peak. The window is given by the
   caller; without one the whole day is off-peak. */

CREATE PROCEDURE GRUPO_FP_DIA (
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
BEGIN
    FOR SELECT CAST(H.DATA AS DATE),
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
         GROUP BY CAST(H.DATA AS DATE)
         ORDER BY 1
          INTO :DATA, :PONTA, :TOTAL
    DO
    BEGIN
        FORA_PONTA = TOTAL - PONTA;
        SUSPEND;
    END
END^
