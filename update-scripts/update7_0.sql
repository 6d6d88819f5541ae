/* Runs an apportionment: run EXEC_ID is computed by the procedure for the
   TIPO of its apportionment (0 by consumption, 1 in equal parts, 2 by a
   parameter or fixed share of the places, 3 by tariff). When the run
   belongs to group execution GRUPO_EXEC, the amount to split is the cost
   that this execution holds for the apportionment in RATEIO_EXECCUSTOS
   (the cost items of the run when it holds none); an apportionment by
   tariff computes its cost instead, and that cost is stored there. The
   total cost of the group execution is then brought up to date. TOTAL is
   the sum of the results of the run; a type this database does not know
   computes nothing. RATEIO holds the right to run the apportionment
   procedures itself, RATEIO_TARIFA now among them. */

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
BEGIN
    SELECT E.RATEIO_ID, COALESCE(R.TIPO, 0)
      FROM RATEIO_EXECS E
      JOIN RATEIOS R ON R.RATEIO_ID = E.RATEIO_ID
     WHERE E.EXEC_ID = :EXEC_ID
      INTO :RATEIO_ID, :TIPO;

    IF (GRUPO_EXEC IS NOT NULL AND TIPO <> 3) THEN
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

    SELECT SUM(R.VALOR)
      FROM RATEIO_RESULTADOS R
     WHERE R.EXEC_ID = :EXEC_ID
      INTO :TOTAL;

    IF (GRUPO_EXEC IS NOT NULL) THEN
    BEGIN
        IF (TIPO = 3) THEN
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

GRANT EXECUTE ON PROCEDURE RATEIO_TARIFA TO PROCEDURE RATEIO^
