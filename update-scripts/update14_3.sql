/* Distribution of what a tag groups among the branches of the tag tree
   below it: one row for each tag directly below TAG, with the sum of the
   daily history from INICIO to FIM, both days included, of the channels
   linked to that tag or to a tag below it, and one row for TAG itself
   with its own channels, when it has any. Only channels of the variable
   VARIAVEL count (all variables when null). PERCENTUAL is the row's share
   of everything under TAG; a channel linked in two branches counts in
   each, and once in the whole. Largest first; the tree is followed at
   most 32 levels down. */

CREATE OR ALTER PROCEDURE DISTRIBUICAO_TAG (
    TAG      INTEGER,
    VARIAVEL INTEGER,
    INICIO   DATE,
    FIM      DATE
)
RETURNS (
    TAG_ID     INTEGER,
    NOME       VARCHAR(64) CHARACTER SET UTF8,
    CONSUMO    DOUBLE PRECISION,
    PERCENTUAL DOUBLE PRECISION
)
AS
DECLARE VARIABLE SOMA DOUBLE PRECISION;
BEGIN
    WITH RECURSIVE ARVORE (TAG_ID, NIVEL) AS (
        SELECT T.TAG_ID, 0
          FROM TAGS T
         WHERE T.TAG_ID = :TAG
        UNION ALL
        SELECT T.TAG_ID, A.NIVEL + 1
          FROM TAGS T
          JOIN ARVORE A ON T.PARENT_ID = A.TAG_ID
         WHERE A.NIVEL < 32
    )
    SELECT COALESCE(SUM(D.VALOR), 0)
      FROM HISTORICOS_D D
     WHERE D.DATA BETWEEN :INICIO AND :FIM
       AND D.CANAL_ID IN (SELECT TC.CANAL_ID
                            FROM ARVORE A
                            JOIN TAGS_CANAIS TC ON TC.TAG_ID = A.TAG_ID
                            JOIN CANAIS C ON C.CANAL_ID = TC.CANAL_ID
                           WHERE :VARIAVEL IS NULL OR C.VAR_ID = :VARIAVEL)
      INTO :SOMA;

    /* RAIZ is the branch a tag belongs to: TAG itself keeps only its own
       channels, every tag below it counts for the tag directly below TAG
       that it descends from. */
    FOR WITH RECURSIVE RAMOS (RAIZ, TAG_ID, NIVEL) AS (
            SELECT T.TAG_ID, T.TAG_ID, 0
              FROM TAGS T
             WHERE T.TAG_ID = :TAG
                OR T.PARENT_ID = :TAG
            UNION ALL
            SELECT R.RAIZ, T.TAG_ID, R.NIVEL + 1
              FROM TAGS T
              JOIN RAMOS R ON T.PARENT_ID = R.TAG_ID
             WHERE R.RAIZ <> :TAG
               AND R.NIVEL < 32
        ),
        CANAIS_RAMO (RAIZ, CANAL_ID) AS (
            SELECT DISTINCT R.RAIZ, TC.CANAL_ID
              FROM RAMOS R
              JOIN TAGS_CANAIS TC ON TC.TAG_ID = R.TAG_ID
              JOIN CANAIS C ON C.CANAL_ID = TC.CANAL_ID
             WHERE :VARIAVEL IS NULL OR C.VAR_ID = :VARIAVEL
        )
        SELECT CR.RAIZ, T.NOME, COALESCE(SUM(D.VALOR), 0)
          FROM CANAIS_RAMO CR
          JOIN TAGS T ON T.TAG_ID = CR.RAIZ
          LEFT JOIN HISTORICOS_D D ON D.CANAL_ID = CR.CANAL_ID
                                  AND D.DATA BETWEEN :INICIO AND :FIM
         GROUP BY CR.RAIZ, T.NOME
         ORDER BY 3 DESC, 1
          INTO :TAG_ID, :NOME, :CONSUMO
    DO
    BEGIN
        IF (SOMA > 0) THEN
            PERCENTUAL = 100 * CONSUMO / SOMA;
        ELSE
            PERCENTUAL = 0;
        SUSPEND;
    END
END^
