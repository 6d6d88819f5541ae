/* Reads parameter PARAMETRO (1 to 10, PARAM1 to PARAM10 of LOCAIS) of
   place LOCAL_ID. VALOR is null when the place does not exist, the
   parameter is not set, or PARAMETRO is not a parameter number. One row,
   so that it can be both selected from and executed. */

CREATE OR ALTER PROCEDURE READ_PARAMETER (
    LOCAL_ID  INTEGER,
    PARAMETRO SMALLINT
)
RETURNS (
    VALOR DOUBLE PRECISION
)
AS
BEGIN
    VALOR = NULL;
    SELECT CASE :PARAMETRO
               WHEN 1 THEN L.PARAM1
               WHEN 2 THEN L.PARAM2
               WHEN 3 THEN L.PARAM3
               WHEN 4 THEN L.PARAM4
               WHEN 5 THEN L.PARAM5
               WHEN 6 THEN L.PARAM6
               WHEN 7 THEN L.PARAM7
               WHEN 8 THEN L.PARAM8
               WHEN 9 THEN L.PARAM9
               WHEN 10 THEN L.PARAM10
           END
      FROM LOCAIS L
     WHERE L.LOCAL_ID = :LOCAL_ID
      INTO :VALOR;
    SUSPEND;
END^
