/* Runs an apportionment: run EXEC_ID is computed by the procedure for the
   TIPO of its apportionment (0 by consumption, 1 in equal parts, 2 by a
   parameter or fixed share of the places). TOTAL is the sum of the results
   of the run; a type this database does not know computes nothing. RATEIO
   holds the right to run the three itself: whoever may run RATEIO may run
   any apportionment, whatever rights the caller holds on each. */

CREATE PROCEDURE RATEIO (
    EXEC_ID INTEGER
)
RETURNS (
    TOTAL DOUBLE PRECISION
)
AS
DECLARE VARIABLE TIPO SMALLINT;
BEGIN
    SELECT COALESCE(R.TIPO, 0)
      FROM RATEIO_EXECS E
      JOIN RATEIOS R ON R.RATEIO_ID = E.RATEIO_ID
     WHERE E.EXEC_ID = :EXEC_ID
      INTO :TIPO;

    IF (TIPO = 0) THEN
        EXECUTE PROCEDURE RATEIO_CONSUMO :EXEC_ID;
    ELSE IF (TIPO = 1) THEN
        EXECUTE PROCEDURE RATEIO_DIVISAO :EXEC_ID;
    ELSE IF (TIPO = 2) THEN
        EXECUTE PROCEDURE RATEIO_PARAMETRO :EXEC_ID;

    SELECT SUM(R.VALOR)
      FROM RATEIO_RESULTADOS R
     WHERE R.EXEC_ID = :EXEC_ID
      INTO :TOTAL;
END^

GRANT EXECUTE ON PROCEDURE RATEIO_CONSUMO TO PROCEDURE RATEIO^
GRANT EXECUTE ON PROCEDURE RATEIO_DIVISAO TO PROCEDURE RATEIO^
GRANT EXECUTE ON PROCEDURE RATEIO_PARAMETRO TO PROCEDURE RATEIO^
