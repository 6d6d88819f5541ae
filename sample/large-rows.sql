/*
  Rows of a version-0 database at installation scale, generated inside the
  server: every table is filled by one EXECUTE BLOCK loop or one
  INSERT ... SELECT, so a million hourly readings cost no round trips.
  Run on a database freshly loaded from base-schema.sql, with isql's
  connection character set UTF8 (this file is UTF-8); scripts/large-db does
  both.

  The scale is read from the session context variable ESCALA (1 when it is
  not set); every count below is multiplied by it and kept at least 1:

    VARIAVEIS           10 (fixed; key 0 included, no key 201)
    PERIODOS            1,000 (keys from TRIG_PERIODOS_1; one in ten without
                        times, some with only one of them)
    INTERFACES          200, DRIVERS 500, EQUIPAMENTOS 2,000
    LOCAIS              5,000 in a tree of buildings, blocks, units and rooms,
                        with LOCAIS_FLAT (14,860 rows)
    CLIENTES            2,000, LOCAISCLIENTE 2,500
    CANAIS              20,000 (one in fifty a spare: variable 0, no place)
    HISTORICOS_H        1,000 channels with history x 1,000 hours
    HISTORICOS_D        the same channels x 100 days: the days that have
                        hourly rows are summed from them as ATUALIZA_HISTDIA
                        does, the older ones (whose hours were purged) are
                        generated
    HISTORICOS_M        the same channels x 10 months, likewise from the daily
                        rows where they exist
    ALARMES             200,000 over one year
    USUARIOS            300
    RATEIOS             500, each with 6 participants and 3 items; nine in
                        ten with 6 monthly executions, their items and results

  Tags: TAGS and TAGS_CANAIS do not exist at version 0 (version 2 creates
  them, empty), nor does any other table of a later version, so a database
  built here has no tags and no tag links, as an installation upgraded
  from version 0 would.

  Every text is at most 64 characters (128 for alarm messages), carries
  accents and digit runs, and fits ISO8859_1. The values are computed from
  the row numbers, never drawn at random, so two databases of the same
  scale hold the same rows.
*/

SET SQL DIALECT 3;
SET TERM ^ ;

/* ---------------------------------------------------------------- */
/* Counts                                                           */
/* ---------------------------------------------------------------- */

/* Computed once and kept in the session, so that every block below agrees
   on them. */
EXECUTE BLOCK
AS
DECLARE ESCALA DOUBLE PRECISION;
DECLARE X INTEGER;
BEGIN
    ESCALA = COALESCE(CAST(RDB$GET_CONTEXT('USER_SESSION', 'ESCALA') AS DOUBLE PRECISION), 1);
    X = RDB$SET_CONTEXT('USER_SESSION', 'N_PERIODOS',     MAXVALUE(1, CAST(1000 * ESCALA AS INTEGER)));
    X = RDB$SET_CONTEXT('USER_SESSION', 'N_INTERFACES',   MAXVALUE(1, CAST(200 * ESCALA AS INTEGER)));
    X = RDB$SET_CONTEXT('USER_SESSION', 'N_DRIVERS',      MAXVALUE(1, CAST(500 * ESCALA AS INTEGER)));
    X = RDB$SET_CONTEXT('USER_SESSION', 'N_EQUIPAMENTOS', MAXVALUE(1, CAST(2000 * ESCALA AS INTEGER)));
    X = RDB$SET_CONTEXT('USER_SESSION', 'N_LOCAIS',       MAXVALUE(1, CAST(5000 * ESCALA AS INTEGER)));
    X = RDB$SET_CONTEXT('USER_SESSION', 'N_CLIENTES',     MAXVALUE(1, CAST(2000 * ESCALA AS INTEGER)));
    X = RDB$SET_CONTEXT('USER_SESSION', 'N_CANAIS',       MAXVALUE(1, CAST(20000 * ESCALA AS INTEGER)));
    X = RDB$SET_CONTEXT('USER_SESSION', 'N_CANAIS_HIST',  MAXVALUE(1, CAST(1000 * ESCALA AS INTEGER)));
    X = RDB$SET_CONTEXT('USER_SESSION', 'N_ALARMES',      MAXVALUE(1, CAST(200000 * ESCALA AS INTEGER)));
    X = RDB$SET_CONTEXT('USER_SESSION', 'N_USUARIOS',     MAXVALUE(1, CAST(300 * ESCALA AS INTEGER)));
    X = RDB$SET_CONTEXT('USER_SESSION', 'N_RATEIOS',      MAXVALUE(1, CAST(500 * ESCALA AS INTEGER)));
END^

/* ---------------------------------------------------------------- */
/* Variables and periods                                            */
/* ---------------------------------------------------------------- */

INSERT INTO VARIAVEIS VALUES (0, 'Sem variável', 'I', NULL)^
INSERT INTO VARIAVEIS VALUES (1, 'Energia Ativa', 'C', 'kWh')^
INSERT INTO VARIAVEIS VALUES (2, 'Energia Reativa', 'C', 'kvarh')^
INSERT INTO VARIAVEIS VALUES (3, 'Água Fria', 'C', 'm³')^
INSERT INTO VARIAVEIS VALUES (4, 'Gás Natural', 'C', 'm³')^
INSERT INTO VARIAVEIS VALUES (5, 'Temperatura Ambiente', 'I', '°C')^
INSERT INTO VARIAVEIS VALUES (6, 'Potência Ativa', 'I', 'kW')^
INSERT INTO VARIAVEIS VALUES (7, 'Água Quente - Caldeira 2', 'C', 'm³')^
INSERT INTO VARIAVEIS VALUES (8, 'Tensão Fase 1', 'I', 'V')^
INSERT INTO VARIAVEIS VALUES (9, 'Corrente Fase 2', 'I', 'A')^

/* No key is given: TRIG_PERIODOS_1 numbers them 1, 2, ... as the
   configuration application's inserts are numbered. */
EXECUTE BLOCK
AS
DECLARE N INTEGER;
DECLARE I INTEGER = 1;
DECLARE HORA INTEGER;
DECLARE INICIO TIME;
DECLARE FIM TIME;
BEGIN
    N = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_PERIODOS') AS INTEGER);
    WHILE (I <= N) DO
    BEGIN
        HORA = MOD(I * 7, 24);
        INICIO = DATEADD(HORA HOUR TO TIME '00:00:00');
        FIM = DATEADD(MOD(HORA + 1 + MOD(I, 5), 24) HOUR TO TIME '00:00:00');
        IF (MOD(I, 10) = 0) THEN
        BEGIN
            INICIO = NULL;
            FIM = NULL;
        END
        ELSE IF (MOD(I, 10) = 5) THEN
            INICIO = NULL;
        ELSE IF (MOD(I, 17) = 0) THEN
            FIM = NULL;
        INSERT INTO PERIODOS (VAR_ID, STARTTIME, ENDTIME, DESCRICAO, COR)
        VALUES (1 + MOD(:I - 1, 9), :INICIO, :FIM,
                DECODE(MOD(:I, 7), 0, 'Ponta ', 1, 'Fora de ponta ', 2, 'Intermediário ',
                       3, 'Horário comercial ', 4, 'Período integral - Medição contínua nº ',
                       5, 'Reativo capacitivo ', 'Sábado e domingo - Tarifa ') || :I,
                MOD(:I * 2654435, 16777216));
        I = I + 1;
    END
END^

COMMIT^

/* ---------------------------------------------------------------- */
/* Interfaces, drivers, devices                                     */
/* ---------------------------------------------------------------- */

/* Four kinds of interface in turn; the serial one carries the plug-in
   name that version 7 renames. */
EXECUTE BLOCK
AS
DECLARE N INTEGER;
DECLARE I INTEGER = 1;
DECLARE T INTEGER;
BEGIN
    N = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_INTERFACES') AS INTEGER);
    WHILE (I <= N) DO
    BEGIN
        T = MOD(I - 1, 4);
        INSERT INTO INTERFACES (INTERFACE_ID, DESCRICAO, DLLNAME, PARAMETROS)
        VALUES (:I,
                DECODE(:T, 0, 'Porta serial COM' || (1 + MOD(:I, 8)) || ' - Subsolo ' || :I,
                           1, 'Rede Ethernet - Sala de máquinas ' || :I,
                           2, 'Conversor RS-485 - Bloco ' || :I,
                              'Rede BACnet - Climatização ' || :I),
                DECODE(:T, 0, 'ModbusRTUSerial.bpl', 1, 'ModbusTCP.bpl',
                           2, 'ModbusRTUSerial.bpl', 'BACnetIP.bpl'),
                DECODE(:T, 0, 'COM' || (1 + MOD(:I, 8)) || ';9600;8;N;1',
                           1, '192.168.' || MOD(:I / 250, 250) || '.' || MOD(:I, 250) || ';502',
                           2, 'COM' || (1 + MOD(:I, 8)) || ';19200;8;E;1',
                              '192.168.' || MOD(:I / 250, 250) || '.0/24;47808'));
        I = I + 1;
    END
END^

/* A driver matches the kind of its interface: the serial ones speak
   Modbus RTU or count pulses, the Ethernet ones Modbus TCP, the BACnet
   ones BACnet. Four of the six plug-in names are renamed by version 7. */
EXECUTE BLOCK
AS
DECLARE N INTEGER;
DECLARE NI INTEGER;
DECLARE I INTEGER = 1;
DECLARE INTERFACE_ID INTEGER;
DECLARE T INTEGER;
DECLARE NOME VARCHAR(64);
DECLARE DLL VARCHAR(64);
BEGIN
    N = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_DRIVERS') AS INTEGER);
    NI = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_INTERFACES') AS INTEGER);
    WHILE (I <= N) DO
    BEGIN
        INTERFACE_ID = 1 + MOD(I - 1, NI);
        T = MOD(INTERFACE_ID - 1, 4);
        IF (T = 1 AND MOD(I, 2) = 0) THEN
        BEGIN
            NOME = 'SPN Modbus ';
            DLL = 'BrivolaSPN.bpl';
        END
        ELSE IF (T = 1) THEN
        BEGIN
            NOME = 'Modbus genérico ';
            DLL = 'ModbusGenerico.bpl';
        END
        ELSE IF (T = 3) THEN
        BEGIN
            NOME = 'SPN BACnet ';
            DLL = 'BrivolaSPNBACnet.bpl';
        END
        ELSE
        BEGIN
            NOME = DECODE(MOD(I, 3), 0, 'KTR Modbus ', 1, 'Medidor VDX ', 'Contador de pulsos ');
            DLL = DECODE(MOD(I, 3), 0, 'BrivolaKTR.bpl', 1, 'BrivolaVDXModbus.bpl', 'ContadorPulsos.bpl');
        END
        INSERT INTO DRIVERS (DRIVER_ID, INTERFACE_ID, NOME, DLLNAME, PARAMETROS)
        VALUES (:I, :INTERFACE_ID, :NOME || :I, :DLL,
                IIF(:DLL = 'ModbusGenerico.bpl', 'mapa=padrao' || :I || '.xml', NULL));
        I = I + 1;
    END
END^

EXECUTE BLOCK
AS
DECLARE N INTEGER;
DECLARE ND INTEGER;
DECLARE I INTEGER = 1;
BEGIN
    N = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_EQUIPAMENTOS') AS INTEGER);
    ND = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_DRIVERS') AS INTEGER);
    WHILE (I <= N) DO
    BEGIN
        INSERT INTO EQUIPAMENTOS (EQUIP_ID, DRIVER_ID, DESCRICAO, ENDERECO, INTERVALO, ATIVO)
        VALUES (:I, 1 + MOD(:I - 1, :ND),
                DECODE(MOD(:I, 6), 0, 'Medidor geral - Subestação ', 1, 'Medidor Bloco ',
                       2, 'Hidrômetro Sala ', 3, 'Medidor de gás - Cozinha ',
                       4, 'Climatização - Sala de reunião ', 'Multimedidor Área comum ') || :I,
                1 + MOD(:I, 247),
                DECODE(MOD(:I, 3), 0, 60, 1, 300, 30),
                IIF(MOD(:I, 25) = 0, 'N', 'S'));
        I = I + 1;
    END
END^

COMMIT^

/* ---------------------------------------------------------------- */
/* Places and clients                                               */
/* ---------------------------------------------------------------- */

/* Keys in tree order: the buildings first, then the blocks and floors
   spread over the buildings, then the units and the rooms spread over the
   blocks. At scale 1: 20 buildings, 100 blocks, 2,440 units and 2,440
   rooms. */
EXECUTE BLOCK
AS
DECLARE N INTEGER;
DECLARE NB INTEGER;
DECLARE NK INTEGER;
DECLARE NU INTEGER;
DECLARE I INTEGER = 1;
DECLARE J INTEGER;
DECLARE PAI INTEGER;
DECLARE X INTEGER;
BEGIN
    N = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_LOCAIS') AS INTEGER);
    NB = MAXVALUE(1, N / 250);
    NK = MINVALUE(N - NB, MAXVALUE(1, N / 50));
    NU = (N - NB - NK) / 2;
    X = RDB$SET_CONTEXT('USER_SESSION', 'N_PREDIOS', NB);
    X = RDB$SET_CONTEXT('USER_SESSION', 'N_BLOCOS', NK);
    X = RDB$SET_CONTEXT('USER_SESSION', 'N_UNIDADES', NU);
    WHILE (I <= N) DO
    BEGIN
        IF (I <= NB) THEN
            INSERT INTO LOCAIS (LOCAL_ID, PARENT_ID, DESCRICAO, TIPO)
            VALUES (:I, NULL,
                    DECODE(MOD(:I, 4), 1, 'Edifício Central ',
                           2, 'Condomínio Residencial Açucena - Torre ',
                           3, 'Centro Comercial São João - Ala ', 'Galpão Logístico nº ') || :I,
                    0);
        ELSE IF (I <= NB + NK) THEN
        BEGIN
            J = I - NB;
            INSERT INTO LOCAIS (LOCAL_ID, PARENT_ID, DESCRICAO, TIPO)
            VALUES (:I, 1 + MOD(:J - 1, :NB),
                    DECODE(MOD(:J, 3), 1, 'Bloco ', 2, 'Andar ', 'Térreo ') || :J, 1);
        END
        ELSE IF (I <= NB + NK + NU) THEN
        BEGIN
            J = I - NB - NK;
            PAI = NB + 1 + MOD(J - 1, NK);
            INSERT INTO LOCAIS (LOCAL_ID, PARENT_ID, DESCRICAO, TIPO)
            VALUES (:I, :PAI, 'Bloco ' || (:PAI - :NB) || ' - Apto ' || :J, 2);
        END
        ELSE
        BEGIN
            J = I - NB - NK - NU;
            INSERT INTO LOCAIS (LOCAL_ID, PARENT_ID, DESCRICAO, TIPO)
            VALUES (:I, :NB + 1 + MOD(:J - 1, :NK),
                    DECODE(MOD(:J, 6), 0, 'Sala ', 1, 'Depósito ', 2, 'Área comum ',
                           3, 'Casa de máquinas - Medição ', 4, 'Sala de reunião ',
                           'Garagem - Subsolo ') || :J,
                    3);
        END
        I = I + 1;
    END
    /* New places continue after these, as the configuration application
       draws their keys. */
    X = GEN_ID(GEN_LOCALID, N - GEN_ID(GEN_LOCALID, 0));
END^

/* Every place with each of its ancestors, itself at level 0. */
INSERT INTO LOCAIS_FLAT (LOCAL_ID, ANCESTRAL_ID, NIVEL)
WITH RECURSIVE ARVORE (LOCAL_ID, ANCESTRAL_ID, NIVEL, PAI) AS (
    SELECT L.LOCAL_ID, L.LOCAL_ID, 0, L.PARENT_ID
      FROM LOCAIS L
    UNION ALL
    SELECT A.LOCAL_ID, L.LOCAL_ID, A.NIVEL + 1, L.PARENT_ID
      FROM ARVORE A
      JOIN LOCAIS L ON L.LOCAL_ID = A.PAI
)
SELECT LOCAL_ID, ANCESTRAL_ID, NIVEL FROM ARVORE^

/* Three clients in four are people, the rest companies. Each occupies a
   unit; one in four also rents a room. */
EXECUTE BLOCK
AS
DECLARE N INTEGER;
DECLARE NL INTEGER;
DECLARE PRIMEIRA_UNIDADE INTEGER;
DECLARE NU INTEGER;
DECLARE PRIMEIRA_SALA INTEGER;
DECLARE NS INTEGER;
DECLARE I INTEGER = 1;
DECLARE LOCAL_ID INTEGER;
BEGIN
    N = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_CLIENTES') AS INTEGER);
    NL = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_LOCAIS') AS INTEGER);
    NU = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_UNIDADES') AS INTEGER);
    PRIMEIRA_UNIDADE = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_PREDIOS') AS INTEGER)
                     + CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_BLOCOS') AS INTEGER) + 1;
    PRIMEIRA_SALA = PRIMEIRA_UNIDADE + NU;
    NS = NL - PRIMEIRA_SALA + 1;
    WHILE (I <= N) DO
    BEGIN
        IF (MOD(I, 4) = 0) THEN
            INSERT INTO CLIENTES (CLIENTE_ID, NOME, DOCUMENTO, EMAIL, TELEFONE)
            VALUES (:I,
                    DECODE(MOD(:I / 4, 5), 0, 'Padaria São José Ltda. - Filial ' || :I,
                           1, 'Escritório Açaí & Cia nº ' || :I,
                           2, 'Loja ' || :I || ' - Ótica Visão',
                           3, 'Condomínio Edifício Central ' || :I,
                              'Loja ' || :I || ' - Café Expresso'),
                    LPAD(MOD(:I, 100), 2, '0') || '.' || LPAD(MOD(:I * 37, 1000), 3, '0') || '.'
                        || LPAD(MOD(:I * 91, 1000), 3, '0') || '/0001-' || LPAD(MOD(:I * 7, 100), 2, '0'),
                    IIF(MOD(:I, 9) = 0, NULL, 'financeiro' || :I || '@empresa.com.br'),
                    IIF(MOD(:I, 11) = 0, NULL, '(11) 3' || LPAD(MOD(:I * 7919, 1000), 3, '0') || '-'
                        || LPAD(MOD(:I, 10000), 4, '0')));
        ELSE
            INSERT INTO CLIENTES (CLIENTE_ID, NOME, DOCUMENTO, EMAIL, TELEFONE)
            VALUES (:I,
                    DECODE(MOD(:I, 10), 0, 'João', 1, 'Maria Antônia', 2, 'José', 3, 'Ângela',
                           4, 'Conceição', 5, 'Sérgio', 6, 'Inês', 7, 'Raí', 8, 'Lúcia', 'Fábio')
                    || ' ' ||
                    DECODE(MOD(:I / 10, 8), 0, 'da Conceição', 1, 'Gonçalves', 2, 'Araújo',
                           3, 'Simões', 4, 'Magalhães', 5, 'Brandão', 6, 'Ribeiro', 'Falcão'),
                    LPAD(MOD(:I * 7, 1000), 3, '0') || '.' || LPAD(MOD(:I * 37, 1000), 3, '0') || '.'
                        || LPAD(MOD(:I, 1000), 3, '0') || '-' || LPAD(MOD(:I * 13, 100), 2, '0'),
                    IIF(MOD(:I, 9) = 0, NULL, 'cliente' || :I || '@exemplo.com.br'),
                    IIF(MOD(:I, 11) = 0, NULL, '(11) 9' || LPAD(MOD(:I * 7919, 10000), 4, '0') || '-'
                        || LPAD(MOD(:I, 10000), 4, '0')));

        IF (NU > 0) THEN
            LOCAL_ID = PRIMEIRA_UNIDADE + MOD(I - 1, NU);
        ELSE
            LOCAL_ID = 1 + MOD(I - 1, NL);
        INSERT INTO LOCAISCLIENTE (LOCAL_ID, CLIENTE_ID, DATA_INI)
        VALUES (:LOCAL_ID, :I, DATE '2019-01-01' + MOD(:I * 97, 1900));
        IF (MOD(I, 4) = 0 AND NS > 0 AND NU > 0) THEN
            INSERT INTO LOCAISCLIENTE (LOCAL_ID, CLIENTE_ID, DATA_INI)
            VALUES (:PRIMEIRA_SALA + MOD(:I - 1, :NS), :I, DATE '2020-06-01' + MOD(:I * 53, 1300));
        I = I + 1;
    END
END^

COMMIT^

/* ---------------------------------------------------------------- */
/* Channels                                                         */
/* ---------------------------------------------------------------- */

/* Ten channels per device and four per place; the variables 1 to 9 in
   turn, and one channel in fifty a spare input with variable 0 and no
   place. */
EXECUTE BLOCK
AS
DECLARE N INTEGER;
DECLARE NE INTEGER;
DECLARE NL INTEGER;
DECLARE I INTEGER = 1;
DECLARE V INTEGER;
DECLARE LOCAL_ID INTEGER;
BEGIN
    N = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_CANAIS') AS INTEGER);
    NE = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_EQUIPAMENTOS') AS INTEGER);
    NL = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_LOCAIS') AS INTEGER);
    WHILE (I <= N) DO
    BEGIN
        LOCAL_ID = 1 + MOD(I - 1, NL);
        IF (MOD(I, 50) = 0) THEN
            INSERT INTO CANAIS (CANAL_ID, EQUIP_ID, VAR_ID, LOCAL_ID, DESCRICAO, ENDERECO, FATOR)
            VALUES (:I, 1 + MOD(:I - 1, :NE), 0, NULL, 'Canal reserva nº ' || :I, 100 + MOD(:I, 400), 1);
        ELSE
        BEGIN
            V = 1 + MOD(I - 1, 9);
            INSERT INTO CANAIS (CANAL_ID, EQUIP_ID, VAR_ID, LOCAL_ID, DESCRICAO, ENDERECO, FATOR)
            VALUES (:I, 1 + MOD(:I - 1, :NE), :V, :LOCAL_ID,
                    DECODE(:V, 1, 'Energia ativa', 2, 'Energia reativa', 3, 'Água fria', 4, 'Gás',
                           5, 'Temperatura', 6, 'Potência ativa', 7, 'Água quente',
                           8, 'Tensão fase 1', 'Corrente fase 2')
                    || ' - ' || DECODE(MOD(:I, 4), 0, 'Apto ', 1, 'Sala ', 2, 'Depósito ', 'Bloco ')
                    || :LOCAL_ID,
                    100 + MOD(:I, 400),
                    DECODE(:V, 3, 0.01, 7, 0.01, 4, 0.1, 5, 0.1, 1));
        END
        I = I + 1;
    END
END^

COMMIT^

/* ---------------------------------------------------------------- */
/* Histories                                                        */
/* ---------------------------------------------------------------- */

/* The channels with history are spread evenly over the keys. Each has
   1,000 hours, from 2024-02-03 08:00 to 2024-03-15 23:00, following a
   daily curve with its peak at noon. */
EXECUTE BLOCK
AS
DECLARE NC INTEGER;
DECLARE NH INTEGER;
DECLARE PASSO INTEGER;
DECLARE K INTEGER = 0;
DECLARE H INTEGER;
DECLARE CANAL INTEGER;
DECLARE BASE DOUBLE PRECISION;
DECLARE INICIO TIMESTAMP = TIMESTAMP '2024-02-03 08:00:00';
BEGIN
    NC = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_CANAIS') AS INTEGER);
    NH = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_CANAIS_HIST') AS INTEGER);
    PASSO = MAXVALUE(1, NC / NH);
    WHILE (K < NH) DO
    BEGIN
        CANAL = 1 + K * PASSO;
        BASE = 1 + MOD(CANAL * 37, 50);
        H = 0;
        WHILE (H < 1000) DO
        BEGIN
            INSERT INTO HISTORICOS_H (CANAL_ID, DATA, VALOR)
            VALUES (:CANAL, DATEADD(:H HOUR TO :INICIO),
                    ROUND(:BASE * (0.3 + 0.35 * (1 - COS(2 * PI() * MOD(:H + 8, 24) / 24)))
                          + MOD(:H * 13 + :CANAL, 7) / 10.0, 3));
            H = H + 1;
        END
        K = K + 1;
    END
END^

COMMIT^

/* The 42 days that have hourly rows, summed as ATUALIZA_HISTDIA sums
   them. */
INSERT INTO HISTORICOS_D (CANAL_ID, DATA, VALOR, MINIMO, MAXIMO)
SELECT CANAL_ID, CAST(DATA AS DATE), SUM(VALOR), MIN(VALOR), MAX(VALOR)
  FROM HISTORICOS_H
 GROUP BY 1, 2^

/* The 58 days before them, from 2023-12-07, whose hourly rows are gone. */
EXECUTE BLOCK
AS
DECLARE NC INTEGER;
DECLARE NH INTEGER;
DECLARE PASSO INTEGER;
DECLARE K INTEGER = 0;
DECLARE D INTEGER;
DECLARE CANAL INTEGER;
DECLARE BASE DOUBLE PRECISION;
DECLARE MINIMO DOUBLE PRECISION;
DECLARE MAXIMO DOUBLE PRECISION;
BEGIN
    NC = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_CANAIS') AS INTEGER);
    NH = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_CANAIS_HIST') AS INTEGER);
    PASSO = MAXVALUE(1, NC / NH);
    WHILE (K < NH) DO
    BEGIN
        CANAL = 1 + K * PASSO;
        BASE = 1 + MOD(CANAL * 37, 50);
        D = 0;
        WHILE (D < 58) DO
        BEGIN
            MINIMO = ROUND(BASE * 0.3 + MOD(D + CANAL, 7) / 10.0, 3);
            MAXIMO = ROUND(BASE + MOD(D * 3 + CANAL, 7) / 10.0, 3);
            INSERT INTO HISTORICOS_D (CANAL_ID, DATA, VALOR, MINIMO, MAXIMO)
            VALUES (:CANAL, DATE '2023-12-07' + :D,
                    ROUND(24 * (:MINIMO + :MAXIMO) / 2 + MOD(:D * 11, 13), 3), :MINIMO, :MAXIMO);
            D = D + 1;
        END
        K = K + 1;
    END
END^

COMMIT^

/* December 2023 to March 2024 from the daily rows, as ATUALIZA_HISTMES
   builds them. */
INSERT INTO HISTORICOS_M (CANAL_ID, DATA, VALOR, MINIMO, MAXIMO, DEMANDA)
SELECT CANAL_ID, DATA - EXTRACT(DAY FROM DATA) + 1, SUM(VALOR), MIN(MINIMO), MAX(MAXIMO), MAX(DEMANDA)
  FROM HISTORICOS_D
 GROUP BY 1, 2^

/* June to November 2023, older than any daily row. */
EXECUTE BLOCK
AS
DECLARE NC INTEGER;
DECLARE NH INTEGER;
DECLARE PASSO INTEGER;
DECLARE K INTEGER = 0;
DECLARE M INTEGER;
DECLARE CANAL INTEGER;
DECLARE BASE DOUBLE PRECISION;
BEGIN
    NC = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_CANAIS') AS INTEGER);
    NH = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_CANAIS_HIST') AS INTEGER);
    PASSO = MAXVALUE(1, NC / NH);
    WHILE (K < NH) DO
    BEGIN
        CANAL = 1 + K * PASSO;
        BASE = 1 + MOD(CANAL * 37, 50);
        M = 0;
        WHILE (M < 6) DO
        BEGIN
            INSERT INTO HISTORICOS_M (CANAL_ID, DATA, VALOR, MINIMO, MAXIMO)
            VALUES (:CANAL, DATEADD(:M MONTH TO DATE '2023-06-01'),
                    ROUND(30 * 24 * :BASE * 0.65 + MOD(:M * 17 + :CANAL, 50), 3),
                    ROUND(:BASE * 0.3, 3), ROUND(:BASE + 0.6, 3));
            M = M + 1;
        END
        K = K + 1;
    END
END^

COMMIT^

/* ---------------------------------------------------------------- */
/* Alarms                                                           */
/* ---------------------------------------------------------------- */

/* Evenly over the year up to 2024-03-15; seven in ten exceed a limit,
   two in ten are communication failures (no channel), one in ten a
   device event. */
EXECUTE BLOCK
AS
DECLARE N INTEGER;
DECLARE NC INTEGER;
DECLARE I INTEGER = 1;
DECLARE TIPO SMALLINT;
DECLARE CANAL INTEGER;
DECLARE INTERVALO DOUBLE PRECISION;
BEGIN
    N = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_ALARMES') AS INTEGER);
    NC = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_CANAIS') AS INTEGER);
    INTERVALO = 31536000.0 / N;
    WHILE (I <= N) DO
    BEGIN
        TIPO = DECODE(MOD(I, 10), 0, 2, 1, 2, 2, 3, 1);
        CANAL = 1 + MOD(I * 7, NC);
        INSERT INTO ALARMES (ALARME_ID, CANAL_ID, DATA, TIPO, VALOR, MENSAGEM)
        VALUES (:I, IIF(:TIPO = 2, NULL, :CANAL),
                DATEADD(CAST(:I * :INTERVALO AS BIGINT) SECOND TO TIMESTAMP '2023-03-16 00:00:00'),
                :TIPO,
                IIF(:TIPO = 1, ROUND(100 + MOD(:I * 31, 2000) / 10.0, 2), NULL),
                DECODE(:TIPO,
                       1, DECODE(MOD(:I, 4), 0, 'Demanda acima do limite contratado - Bloco ',
                                 1, 'Consumo de água fora do horário comercial - Sala ',
                                 2, 'Temperatura elevada na Sala de reunião ',
                                    'Tensão abaixo do mínimo na fase 1 - Canal ') || :CANAL,
                       2, 'Falha de comunicação com Medidor Bloco ' || (1 + MOD(:I, 100)),
                          'Medidor de gás reiniciado - Depósito ' || (1 + MOD(:I, 100))));
        I = I + 1;
    END
END^

COMMIT^

/* ---------------------------------------------------------------- */
/* Users                                                            */
/* ---------------------------------------------------------------- */

EXECUTE BLOCK
AS
DECLARE N INTEGER;
DECLARE I INTEGER = 3;
BEGIN
    N = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_USUARIOS') AS INTEGER);
    INSERT INTO USUARIOS (USER_ID, LOGIN, SENHA, DESCRICAO, NIVEL)
    VALUES (1, 'admin', '5f4dcc3b5aa765d61d8327deb882cf99', 'Administrador do sistema', 2);
    IF (N >= 2) THEN
        INSERT INTO USUARIOS (USER_ID, LOGIN, SENHA, DESCRICAO, NIVEL)
        VALUES (2, 'operador', '2ab96390c7dbe3439de74d0c9b0b1767', 'Operador de Medição', 1);
    WHILE (I <= N) DO
    BEGIN
        INSERT INTO USUARIOS (USER_ID, LOGIN, SENHA, DESCRICAO, NIVEL)
        VALUES (:I,
                DECODE(MOD(:I, 3), 0, 'operador.', 1, 'portaria.', 'morador.') || :I,
                'e99a18c428cb38d5f260' || LPAD(MOD(:I * 7919, 1000000000000), 12, '0'),
                DECODE(MOD(:I, 3), 0, 'Operador de Medição ', 1, 'Portaria - Térreo ',
                       'Usuário do Bloco ') || :I,
                IIF(MOD(:I, 50) = 0, 2, IIF(MOD(:I, 3) = 0, 1, 0)));
        I = I + 1;
    END
END^

COMMIT^

/* ---------------------------------------------------------------- */
/* Apportionments                                                   */
/* ---------------------------------------------------------------- */

/* Each apportionment splits three cost items among six units (distinct
   places, since a result is keyed by execution and place). Nine in ten
   were run for the six months from September 2023 to February 2024; a
   result's share follows its consumption and its value the sum of the
   run's items. */
EXECUTE BLOCK
AS
DECLARE N INTEGER;
DECLARE NL INTEGER;
DECLARE NU INTEGER;
DECLARE PRIMEIRA_UNIDADE INTEGER;
DECLARE NP INTEGER;
DECLARE R INTEGER = 1;
DECLARE J INTEGER;
DECLARE M INTEGER;
DECLARE TIPO SMALLINT;
DECLARE VAR_ID INTEGER;
DECLARE EXEC_ID INTEGER = 0;
DECLARE INICIO DATE;
DECLARE TOTAL_ITENS DOUBLE PRECISION;
DECLARE TOTAL_CONSUMO DOUBLE PRECISION;
DECLARE CONSUMO DOUBLE PRECISION;
DECLARE DESCRICAO VARCHAR(40);
BEGIN
    N = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_RATEIOS') AS INTEGER);
    NL = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_LOCAIS') AS INTEGER);
    NU = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_UNIDADES') AS INTEGER);
    PRIMEIRA_UNIDADE = CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_PREDIOS') AS INTEGER)
                     + CAST(RDB$GET_CONTEXT('USER_SESSION', 'N_BLOCOS') AS INTEGER) + 1;
    NP = MINVALUE(6, NL);
    IF (NU < NP) THEN
    BEGIN
        PRIMEIRA_UNIDADE = 1;
        NU = NL;
    END
    WHILE (R <= N) DO
    BEGIN
        TIPO = MOD(R, 3);
        VAR_ID = DECODE(MOD(R, 4), 0, 1, 1, 3, 2, 4, 7);
        DESCRICAO = DECODE(:VAR_ID, 1, 'energia', 3, 'água', 4, 'gás', 'água quente');
        INSERT INTO RATEIOS (RATEIO_ID, DESCRICAO, TIPO, VAR_ID)
        VALUES (:R,
                'Rateio de ' || :DESCRICAO || ' - '
                || DECODE(MOD(:R, 3), 0, 'Bloco ', 1, 'Salas do térreo ', 'Condomínio nº ') || :R,
                :TIPO, :VAR_ID);

        J = 0;
        WHILE (J < NP) DO
        BEGIN
            INSERT INTO RATEIO_PARTICIPANTES (RATEIO_ID, LOCAL_ID, PESO)
            VALUES (:R, :PRIMEIRA_UNIDADE + MOD((:R - 1) * :NP + :J, :NU),
                    IIF(:TIPO = 2, ROUND(100.0 * (:J + 1) / (:NP * (:NP + 1) / 2), 3), NULL));
            J = J + 1;
        END

        J = 0;
        WHILE (J < 3) DO
        BEGIN
            INSERT INTO RATEIO_ITENS (ITEM_ID, RATEIO_ID, DESCRICAO)
            VALUES ((:R - 1) * 3 + :J + 1, :R,
                    DECODE(:J, 0, 'Conta de ' || :DESCRICAO || ' - Concessionária',
                               1, DECODE(:VAR_ID, 1, 'Contribuição de iluminação pública',
                                         'Tarifa de esgoto e manutenção'),
                                  'Taxa de medição individualizada nº ' || :R));
            J = J + 1;
        END

        M = 0;
        WHILE (MOD(R, 10) <> 0 AND M < 6) DO
        BEGIN
            EXEC_ID = EXEC_ID + 1;
            INICIO = DATEADD(M MONTH TO DATE '2023-09-01');
            INSERT INTO RATEIO_EXECS (EXEC_ID, RATEIO_ID, DATA_INI, DATA_FIM, DATA_EXEC)
            VALUES (:EXEC_ID, :R, :INICIO, DATEADD(1 MONTH TO :INICIO) - 1,
                    DATEADD((10 * 60 + MOD(:R * 7, 60)) MINUTE TO
                            CAST(DATEADD(1 MONTH TO :INICIO) + 4 + MOD(:R, 3) AS TIMESTAMP)));

            TOTAL_ITENS = 0;
            J = 0;
            WHILE (J < 3) DO
            BEGIN
                TOTAL_ITENS = TOTAL_ITENS + ROUND(IIF(J = 0, 800, 60) + MOD(R * 131 + M * 17 + J * 7, 1500) / 1.3, 2);
                INSERT INTO RATEIO_EXECITENS (EXEC_ID, ITEM_ID, VALOR)
                VALUES (:EXEC_ID, (:R - 1) * 3 + :J + 1,
                        ROUND(IIF(:J = 0, 800, 60) + MOD(:R * 131 + :M * 17 + :J * 7, 1500) / 1.3, 2));
                J = J + 1;
            END

            TOTAL_CONSUMO = 0;
            J = 0;
            WHILE (J < NP) DO
            BEGIN
                TOTAL_CONSUMO = TOTAL_CONSUMO + ROUND(10 + MOD(R * 13 + M * 5 + J * 29, 400) / 1.7, 3);
                J = J + 1;
            END
            J = 0;
            WHILE (J < NP) DO
            BEGIN
                CONSUMO = ROUND(10 + MOD(R * 13 + M * 5 + J * 29, 400) / 1.7, 3);
                INSERT INTO RATEIO_RESULTADOS (EXEC_ID, LOCAL_ID, CONSUMO, PERCENTUAL, VALOR)
                VALUES (:EXEC_ID, :PRIMEIRA_UNIDADE + MOD((:R - 1) * :NP + :J, :NU), :CONSUMO,
                        ROUND(100 * :CONSUMO / :TOTAL_CONSUMO, 3),
                        ROUND(:TOTAL_ITENS * :CONSUMO / :TOTAL_CONSUMO, 2));
                J = J + 1;
            END
            M = M + 1;
        END
        R = R + 1;
    END
END^

COMMIT^

/* ---------------------------------------------------------------- */
/* Index statistics                                                 */
/* ---------------------------------------------------------------- */

/* The indexes were created on empty tables; their selectivity is brought
   up to date as a backup and restore of the installation's database would
   leave it, so that the optimizer sees the tables as they are. */
EXECUTE BLOCK
AS
DECLARE NOME VARCHAR(63);
BEGIN
    FOR SELECT TRIM(RDB$INDEX_NAME)
          FROM RDB$INDICES
         WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
          INTO :NOME
    DO
        EXECUTE STATEMENT 'SET STATISTICS INDEX "' || NOME || '"';
END^

COMMIT^

SET TERM ; ^
