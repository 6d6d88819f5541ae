/* Runs an apportionment, created again after every procedure it runs
   has been redefined for the minimum consumption, so that it is compiled
   against their current definitions. The run EXEC_ID is computed by the
   procedure of its apportionment's TIPO (0 by consumption, 1 in equal
   parts, 2 by a parameter or fixed share of the places, 3 by tariff, 4 by
   demand, 5 by tariff and demand); each of them applies the
   apportionment's CONSUMO_MIN_PARAM itself where a consumption or a
   demand is involved. When the run belongs to the group execution
   GRUPO_EXEC, the amount to split is the cost that execution holds for
   the apportionment in RATEIO_EXECCUSTOS (the run's own cost items when
   it holds none); an apportionment by tariff, on consumption or on
   demand, computes its cost instead, minimums included, which is stored
   there. The group execution's total cost is then brought up to date.
   TOTAL is the sum of the run's results; a type this database does not
   know computes nothing. */

CREATE OR ALTER PROCEDURE RATEIO (
    EXEC_ID    INTEGER,
    GRUPO_EXEC INTEGER = NULL
)
RETURNS (
    TOTAL DOUBLE PRECISION
)
AS
DECLARE VARIABLE RATEIO_ID INTEGER;
DECLARE VARIABLE TIPO      SMALLINT;
DECLARE VARIABLE MONTANTE  DOUBLE PRECISION;
DECLARE VARIABLE TARIFADO  SMALLINT;
BEGIN
    SELECT E.RATEIO_ID, COALESCE(R.TIPO, 0)
      FROM RATEIO_EXECS E
      JOIN RATEIOS R ON R.RATEIO_ID = E.RATEIO_ID
     WHERE E.EXEC_ID = :EXEC_ID
      INTO :RATEIO_ID, :TIPO;

    TARIFADO = CASE WHEN TIPO IN (3, 5) THEN 1 ELSE 0 END;

    IF (GRUPO_EXEC IS NOT NULL AND TARIFADO = 0) THEN
        SELECT SUM(C.VALOR)
          FROM RATEIO_EXECCUSTOS C
         WHERE C.EXEC_ID = :GRUPO_EXEC
           AND C.RATEIO_ID = :RATEIO_ID
          INTO :MONTANTE;

    IF (TIPO = 0) THEN
        EXECUTE PROCEDURE RATEIO_CONSUMO :EXEC_ID, :MONTANTE;
    ELSE IF (TIPO = 1) THEN
        EXECUTE PROCEDURE RATEIO_DIVISAO :EXEC_ID, :MONTANTE;
    ELSE IF (TIPO = 2) THEN
        EXECUTE PROCEDURE RATEIO_PARAMETRO :EXEC_ID, :MONTANTE;
    ELSE IF (TIPO = 3) THEN
        EXECUTE PROCEDURE RATEIO_TARIFA :EXEC_ID;
    ELSE IF (TIPO = 4) THEN
        EXECUTE PROCEDURE RATEIO_DEMANDA :EXEC_ID, :MONTANTE;
    ELSE IF (TIPO = 5) THEN
        EXECUTE PROCEDURE RATEIO_TARIFA_DEMANDA :EXEC_ID;

    SELECT SUM(R.VALOR)
      FROM RATEIO_RESULTADOS R
     WHERE R.EXEC_ID = :EXEC_ID
      INTO :TOTAL;

    IF (GRUPO_EXEC IS NOT NULL) THEN
    BEGIN
        IF (TARIFADO = 1) THEN
        BEGIN
            DELETE FROM RATEIO_EXECCUSTOS C
             WHERE C.EXEC_ID = :GRUPO_EXEC
               AND C.RATEIO_ID = :RATEIO_ID;
            INSERT INTO RATEIO_EXECCUSTOS (EXEC_ID, RATEIO_ID, VALOR)
            VALUES (:GRUPO_EXEC, :RATEIO_ID, :TOTAL);
        END

        UPDATE RATEIO_GRUPOEXECS G
           SET G.CUSTO_TOTAL = (SELECT SUM(C.VALOR)
                                  FROM RATEIO_EXECCUSTOS C
                                 WHERE C.EXEC_ID = :GRUPO_EXEC)
         WHERE G.EXEC_ID = :GRUPO_EXEC;
    END
END^
