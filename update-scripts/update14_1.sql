/* What was measured in each month that has days from INICIO to FIM, only
   those days counted, split into the peak window (hours starting from
   PONTA_INI up to, not including, PONTA_FIM) and off-peak. DATA is the
   first day of the month. Without a window everything is off-peak. The
   values are those of channel CANAL or, when CANAL is null, the sum over
   every channel linked to tag TAG or to a tag below it in the tag tree
   (each channel counted once, the tree followed at most 32 levels
   down). */

CREATE OR ALTER PROCEDURE GRUPO_FP_MES (
    CANAL     INTEGER,
    INICIO    DATE,
    FIM       DATE,
    PONTA_INI TIME,
    PONTA_FIM TIME,
    TAG       INTEGER = NULL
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
    FOR WITH RECURSIVE ARVORE (TAG_ID, NIVEL) AS (
            SELECT T.TAG_ID, 0
              FROM TAGS T
             WHERE T.TAG_ID = :TAG
            UNION ALL
            SELECT T.TAG_ID, A.NIVEL + 1
              FROM TAGS T
              JOIN ARVORE A ON T.PARENT_ID = A.TAG_ID
             WHERE A.NIVEL < 32
        )
        SELECT EXTRACT(YEAR FROM H.DATA), EXTRACT(MONTH FROM H.DATA),
               COALESCE(SUM(CASE
                                WHEN CAST(H.DATA AS TIME) >= :PONTA_INI
                                 AND CAST(H.DATA AS TIME) < :PONTA_FIM
                                THEN H.VALOR
                            END), 0),
               COALESCE(SUM(H.VALOR), 0)
          FROM HISTORICOS_H H
         WHERE (H.CANAL_ID = :CANAL
                OR (:CANAL IS NULL
                    AND H.CANAL_ID IN (SELECT TC.CANAL_ID
                                         FROM TAGS_CANAIS TC
                                         JOIN ARVORE A ON A.TAG_ID = TC.TAG_ID)))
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
