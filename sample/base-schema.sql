/*
  Base schema of the metering and apportionment database as the installation
  shipped it before it kept a schema version (version 0: there is no table
  INFO yet). Run with isql on a database created in SQL dialect 3 with
  DEFAULT CHARACTER SET ISO8859_1; scripts/sample-db does both.

  Conventions that the upgrade steps rely on:

  - Every constraint carries a name of its own, NOT NULL ones included.
    Unnamed constraints are numbered INTEG_n from one counter shared by the
    whole database, and an upgrade step creates a primary key literally
    named INTEG_71; the base schema must not use up that counter.
  - Index and constraint names already taken by upgrade steps are avoided
    (FK_CANAIS_0, EXEC_ID_PK, ID_PK, TRIG_LOCAIS_1, ...); names the steps
    drop (IDX_CLIENTES_1, IDX_RATEIOS_1, IDX_USUARIOS_1, IDX_VARIAVEIS_1,
    FK_CANAIS_3) exist here.
  - The place description, the client name and the descriptions that are
    later moved onto UTF8 columns (CANAIS, EQUIPAMENTOS, INTERFACES,
    PERIODOS, RATEIOS, USUARIOS, VARIAVEIS) carry no index, and no
    procedure or trigger reads them, so that those columns can be dropped.
    IDX_CLIENTES_1 is the one exception: it sits on CLIENTES.NOME and is
    dropped right before that column.
  - PERIODOS.STARTTIME and ENDTIME are likewise read by nothing: the
    periods later move into a table of segments and lose both columns.
  - RATEIO_PARTICIPANTES has no primary key: RATEIO_ID and LOCAL_ID are
    made optional later, which a key over them would forbid.
  - The apportionment children carry plain foreign keys only towards rows
    that are deleted after them (items and participants before executions,
    execution items and results before their execution), so that the
    delete triggers added later can empty RATEIOS in their own order.
*/

SET SQL DIALECT 3;

/* ---------------------------------------------------------------- */
/* Generators                                                       */
/* ---------------------------------------------------------------- */

/* Keys of new places; the configuration application draws them itself. */
CREATE GENERATOR GEN_LOCALID;

/* Keys of new periods, drawn by TRIG_PERIODOS_1. */
CREATE GENERATOR GEN_PERIODOID;

/* ---------------------------------------------------------------- */
/* Measured quantities and tariff periods                           */
/* ---------------------------------------------------------------- */

/*
  TIPO says how a channel of the variable accumulates:
    'C' consumption, summed over the interval (kWh, m3);
    'D' demand, the mean power of each integration interval (kW);
    'I' instantaneous reading, averaged (temperature, voltage).
  UNIDADE is the unit shown next to the values.
  The column order is fixed: seed rows are inserted positionally.
*/
CREATE TABLE VARIAVEIS (
    VAR_ID     INTEGER CONSTRAINT NN_VARIAVEIS_1 NOT NULL,
    DESCRICAO  VARCHAR(64),
    TIPO       CHAR(1),
    UNIDADE    VARCHAR(16),
    CONSTRAINT PK_VARIAVEIS PRIMARY KEY (VAR_ID)
);

CREATE INDEX IDX_VARIAVEIS_1 ON VARIAVEIS (TIPO);

/* A tariff period of a variable: a daily time window and its colour in
   the charts. A null time stands for the start of the day. */
CREATE TABLE PERIODOS (
    PERIODO_ID INTEGER CONSTRAINT NN_PERIODOS_1 NOT NULL,
    VAR_ID     INTEGER CONSTRAINT NN_PERIODOS_2 NOT NULL,
    STARTTIME  TIME,
    ENDTIME    TIME,
    DESCRICAO  VARCHAR(64),
    COR        INTEGER,
    CONSTRAINT PK_PERIODOS PRIMARY KEY (PERIODO_ID),
    CONSTRAINT FK_PERIODOS_1 FOREIGN KEY (VAR_ID) REFERENCES VARIAVEIS (VAR_ID)
        ON UPDATE CASCADE ON DELETE CASCADE
);

/* ---------------------------------------------------------------- */
/* Communication: interfaces, drivers, devices                      */
/* ---------------------------------------------------------------- */

/* A port or network through which devices are polled; DLLNAME is the
   plug-in of the communication service that opens it. */
CREATE TABLE INTERFACES (
    INTERFACE_ID INTEGER CONSTRAINT NN_INTERFACES_1 NOT NULL,
    DESCRICAO    VARCHAR(64),
    DLLNAME      VARCHAR(64),
    PARAMETROS   VARCHAR(128),
    CONSTRAINT PK_INTERFACES PRIMARY KEY (INTERFACE_ID)
);

/* A protocol driver on an interface; DLLNAME is its plug-in. */
CREATE TABLE DRIVERS (
    DRIVER_ID    INTEGER CONSTRAINT NN_DRIVERS_1 NOT NULL,
    INTERFACE_ID INTEGER CONSTRAINT NN_DRIVERS_2 NOT NULL,
    NOME         VARCHAR(64),
    DLLNAME      VARCHAR(64),
    PARAMETROS   VARCHAR(128),
    CONSTRAINT PK_DRIVERS PRIMARY KEY (DRIVER_ID),
    CONSTRAINT FK_DRIVERS_1 FOREIGN KEY (INTERFACE_ID)
        REFERENCES INTERFACES (INTERFACE_ID) ON UPDATE CASCADE
);

/* A device read through a driver; ENDERECO is its bus address and
   INTERVALO the polling interval in seconds. */
CREATE TABLE EQUIPAMENTOS (
    EQUIP_ID   INTEGER CONSTRAINT NN_EQUIPAMENTOS_1 NOT NULL,
    DRIVER_ID  INTEGER CONSTRAINT NN_EQUIPAMENTOS_2 NOT NULL,
    DESCRICAO  VARCHAR(64),
    ENDERECO   INTEGER,
    INTERVALO  INTEGER,
    ATIVO      CHAR(1) DEFAULT 'S',
    CONSTRAINT PK_EQUIPAMENTOS PRIMARY KEY (EQUIP_ID),
    CONSTRAINT FK_EQUIPAMENTOS_1 FOREIGN KEY (DRIVER_ID)
        REFERENCES DRIVERS (DRIVER_ID) ON UPDATE CASCADE
);

/* ---------------------------------------------------------------- */
/* Places and clients                                               */
/* ---------------------------------------------------------------- */

/* The tree of places (building, block, unit, room). TIPO: 0 building,
   1 block or floor, 2 unit, 3 room or common area. */
CREATE TABLE LOCAIS (
    LOCAL_ID   INTEGER CONSTRAINT NN_LOCAIS_1 NOT NULL,
    PARENT_ID  INTEGER,
    DESCRICAO  VARCHAR(64),
    TIPO       SMALLINT,
    CONSTRAINT PK_LOCAIS PRIMARY KEY (LOCAL_ID)
);

CREATE INDEX IDX_LOCAIS_1 ON LOCAIS (PARENT_ID);

/* The tree of LOCAIS flattened: one row for every place and each of its
   ancestors, itself included at NIVEL 0, so that "everything under a
   place" is a single indexed lookup. Kept by the configuration
   application whenever the tree changes. */
CREATE TABLE LOCAIS_FLAT (
    LOCAL_ID     INTEGER  CONSTRAINT NN_LOCAIS_FLAT_1 NOT NULL,
    ANCESTRAL_ID INTEGER  CONSTRAINT NN_LOCAIS_FLAT_2 NOT NULL,
    NIVEL        SMALLINT CONSTRAINT NN_LOCAIS_FLAT_3 NOT NULL,
    CONSTRAINT PK_LOCAIS_FLAT PRIMARY KEY (LOCAL_ID, ANCESTRAL_ID)
);

CREATE INDEX IDX_LOCAIS_FLAT_1 ON LOCAIS_FLAT (ANCESTRAL_ID);

CREATE TABLE CLIENTES (
    CLIENTE_ID INTEGER CONSTRAINT NN_CLIENTES_1 NOT NULL,
    NOME       VARCHAR(64),
    DOCUMENTO  VARCHAR(20),
    EMAIL      VARCHAR(64),
    TELEFONE   VARCHAR(20),
    CONSTRAINT PK_CLIENTES PRIMARY KEY (CLIENTE_ID)
);

CREATE INDEX IDX_CLIENTES_1 ON CLIENTES (NOME);

/* Which client occupies which place, from which day. */
CREATE TABLE LOCAISCLIENTE (
    LOCAL_ID   INTEGER CONSTRAINT NN_LOCAISCLIENTE_1 NOT NULL,
    CLIENTE_ID INTEGER CONSTRAINT NN_LOCAISCLIENTE_2 NOT NULL,
    DATA_INI   DATE,
    CONSTRAINT PK_LOCAISCLIENTE PRIMARY KEY (LOCAL_ID, CLIENTE_ID),
    CONSTRAINT FK_LOCAISCLIENTE_1 FOREIGN KEY (LOCAL_ID)
        REFERENCES LOCAIS (LOCAL_ID) ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT FK_LOCAISCLIENTE_2 FOREIGN KEY (CLIENTE_ID)
        REFERENCES CLIENTES (CLIENTE_ID) ON UPDATE CASCADE ON DELETE CASCADE
);

/* ---------------------------------------------------------------- */
/* Channels and histories                                           */
/* ---------------------------------------------------------------- */

/* One measured quantity of a device, assigned to the place it serves.
   ENDERECO is the register on the device, FATOR the multiplier applied
   to the raw reading. */
CREATE TABLE CANAIS (
    CANAL_ID  INTEGER CONSTRAINT NN_CANAIS_1 NOT NULL,
    EQUIP_ID  INTEGER,
    VAR_ID    INTEGER,
    LOCAL_ID  INTEGER,
    DESCRICAO VARCHAR(64),
    ENDERECO  INTEGER,
    FATOR     DOUBLE PRECISION DEFAULT 1,
    CONSTRAINT PK_CANAIS PRIMARY KEY (CANAL_ID),
    CONSTRAINT FK_CANAIS_1 FOREIGN KEY (EQUIP_ID)
        REFERENCES EQUIPAMENTOS (EQUIP_ID) ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT FK_CANAIS_2 FOREIGN KEY (VAR_ID)
        REFERENCES VARIAVEIS (VAR_ID) ON UPDATE CASCADE,
    CONSTRAINT FK_CANAIS_3 FOREIGN KEY (LOCAL_ID)
        REFERENCES LOCAIS (LOCAL_ID) ON UPDATE CASCADE
);

/* Hourly values as the communication service stores them: DATA is the
   start of the hour, VALOR the quantity of that hour. */
CREATE TABLE HISTORICOS_H (
    CANAL_ID INTEGER   CONSTRAINT NN_HISTORICOS_H_1 NOT NULL,
    DATA     TIMESTAMP CONSTRAINT NN_HISTORICOS_H_2 NOT NULL,
    VALOR    DOUBLE PRECISION,
    CONSTRAINT PK_HISTORICOS_H PRIMARY KEY (CANAL_ID, DATA)
);

/* Daily totals, rebuilt from HISTORICOS_H by ATUALIZA_HISTDIA. MINIMO and
   MAXIMO are the smallest and largest hourly value of the day; DEMANDA
   is reserved for the demand figure of demand channels. */
CREATE TABLE HISTORICOS_D (
    CANAL_ID INTEGER CONSTRAINT NN_HISTORICOS_D_1 NOT NULL,
    DATA     DATE    CONSTRAINT NN_HISTORICOS_D_2 NOT NULL,
    VALOR    DOUBLE PRECISION,
    MINIMO   DOUBLE PRECISION,
    MAXIMO   DOUBLE PRECISION,
    DEMANDA  DOUBLE PRECISION,
    CONSTRAINT PK_HISTORICOS_D PRIMARY KEY (CANAL_ID, DATA)
);

/* Monthly totals, rebuilt from HISTORICOS_D by ATUALIZA_HISTMES; DATA is
   the first day of the month. */
CREATE TABLE HISTORICOS_M (
    CANAL_ID INTEGER CONSTRAINT NN_HISTORICOS_M_1 NOT NULL,
    DATA     DATE    CONSTRAINT NN_HISTORICOS_M_2 NOT NULL,
    VALOR    DOUBLE PRECISION,
    MINIMO   DOUBLE PRECISION,
    MAXIMO   DOUBLE PRECISION,
    DEMANDA  DOUBLE PRECISION,
    CONSTRAINT PK_HISTORICOS_M PRIMARY KEY (CANAL_ID, DATA)
);

/* Alarms raised by the communication service. TIPO: 1 limit exceeded,
   2 communication failure, 3 device event. */
CREATE TABLE ALARMES (
    ALARME_ID INTEGER   CONSTRAINT NN_ALARMES_1 NOT NULL,
    CANAL_ID  INTEGER,
    DATA      TIMESTAMP CONSTRAINT NN_ALARMES_2 NOT NULL,
    TIPO      SMALLINT,
    VALOR     DOUBLE PRECISION,
    MENSAGEM  VARCHAR(128),
    CONSTRAINT PK_ALARMES PRIMARY KEY (ALARME_ID)
);

/* ---------------------------------------------------------------- */
/* Users of the applications                                        */
/* ---------------------------------------------------------------- */

/* NIVEL: 0 reading only, 1 operator, 2 administrator. SENHA holds a
   hash, never the password itself. */
CREATE TABLE USUARIOS (
    USER_ID   INTEGER     CONSTRAINT NN_USUARIOS_1 NOT NULL,
    LOGIN     VARCHAR(32) CONSTRAINT NN_USUARIOS_2 NOT NULL,
    SENHA     VARCHAR(64),
    DESCRICAO VARCHAR(64),
    NIVEL     SMALLINT DEFAULT 0,
    CONSTRAINT PK_USUARIOS PRIMARY KEY (USER_ID)
);

CREATE UNIQUE INDEX IDX_USUARIOS_1 ON USUARIOS (LOGIN);

/* ---------------------------------------------------------------- */
/* Apportionments                                                   */
/* ---------------------------------------------------------------- */

/* An apportionment splits the cost items of a bill among participant
   places in proportion to what their channels of VAR_ID measured.
   TIPO: 0 by individual consumption, 1 in equal parts, 2 by a fixed
   share per participant. */
CREATE TABLE RATEIOS (
    RATEIO_ID INTEGER CONSTRAINT NN_RATEIOS_1 NOT NULL,
    DESCRICAO VARCHAR(64),
    TIPO      SMALLINT DEFAULT 0,
    VAR_ID    INTEGER,
    CONSTRAINT PK_RATEIOS PRIMARY KEY (RATEIO_ID)
);

CREATE INDEX IDX_RATEIOS_1 ON RATEIOS (TIPO);

/* PESO is the fixed share used when TIPO is 2. */
CREATE TABLE RATEIO_PARTICIPANTES (
    RATEIO_ID INTEGER CONSTRAINT NN_RATEIO_PARTICIPANTES_1 NOT NULL,
    LOCAL_ID  INTEGER CONSTRAINT NN_RATEIO_PARTICIPANTES_2 NOT NULL,
    PESO      DOUBLE PRECISION,
    CONSTRAINT FK_RATEIO_PARTICIPANTES_1 FOREIGN KEY (RATEIO_ID)
        REFERENCES RATEIOS (RATEIO_ID) ON UPDATE CASCADE,
    CONSTRAINT FK_RATEIO_PARTICIPANTES_2 FOREIGN KEY (LOCAL_ID)
        REFERENCES LOCAIS (LOCAL_ID) ON UPDATE CASCADE
);

CREATE INDEX IDX_RATEIO_PARTICIPANTES_1 ON RATEIO_PARTICIPANTES (RATEIO_ID, LOCAL_ID);

/* The cost items of an apportionment (the lines of the bill). */
CREATE TABLE RATEIO_ITENS (
    ITEM_ID   INTEGER CONSTRAINT NN_RATEIO_ITENS_1 NOT NULL,
    RATEIO_ID INTEGER CONSTRAINT NN_RATEIO_ITENS_2 NOT NULL,
    DESCRICAO VARCHAR(64),
    CONSTRAINT PK_RATEIO_ITENS PRIMARY KEY (ITEM_ID),
    CONSTRAINT FK_RATEIO_ITENS_1 FOREIGN KEY (RATEIO_ID)
        REFERENCES RATEIOS (RATEIO_ID) ON UPDATE CASCADE
);

/* One run of an apportionment over the period DATA_INI to DATA_FIM. */
CREATE TABLE RATEIO_EXECS (
    EXEC_ID   INTEGER CONSTRAINT NN_RATEIO_EXECS_1 NOT NULL,
    RATEIO_ID INTEGER CONSTRAINT NN_RATEIO_EXECS_2 NOT NULL,
    DATA_INI  DATE,
    DATA_FIM  DATE,
    DATA_EXEC TIMESTAMP,
    CONSTRAINT PK_RATEIO_EXECS PRIMARY KEY (EXEC_ID),
    CONSTRAINT FK_RATEIO_EXECS_1 FOREIGN KEY (RATEIO_ID)
        REFERENCES RATEIOS (RATEIO_ID) ON UPDATE CASCADE
);

/* The amount of each cost item in a run. No key towards RATEIO_ITENS:
   items are deleted before the runs that used them. */
CREATE TABLE RATEIO_EXECITENS (
    EXEC_ID INTEGER CONSTRAINT NN_RATEIO_EXECITENS_1 NOT NULL,
    ITEM_ID INTEGER CONSTRAINT NN_RATEIO_EXECITENS_2 NOT NULL,
    VALOR   DOUBLE PRECISION,
    CONSTRAINT PK_RATEIO_EXECITENS PRIMARY KEY (EXEC_ID, ITEM_ID),
    CONSTRAINT FK_RATEIO_EXECITENS_1 FOREIGN KEY (EXEC_ID)
        REFERENCES RATEIO_EXECS (EXEC_ID) ON UPDATE CASCADE
);

/* What each participant place consumed in a run and what it pays. */
CREATE TABLE RATEIO_RESULTADOS (
    EXEC_ID    INTEGER CONSTRAINT NN_RATEIO_RESULTADOS_1 NOT NULL,
    LOCAL_ID   INTEGER CONSTRAINT NN_RATEIO_RESULTADOS_2 NOT NULL,
    CONSUMO    DOUBLE PRECISION,
    PERCENTUAL DOUBLE PRECISION,
    VALOR      DOUBLE PRECISION,
    CONSTRAINT PK_RATEIO_RESULTADOS PRIMARY KEY (EXEC_ID, LOCAL_ID),
    CONSTRAINT FK_RATEIO_RESULTADOS_1 FOREIGN KEY (EXEC_ID)
        REFERENCES RATEIO_EXECS (EXEC_ID) ON UPDATE CASCADE
);

/* ---------------------------------------------------------------- */
/* Triggers                                                         */
/* ---------------------------------------------------------------- */

SET TERM ^ ;

/* Periods inserted without a key (seed rows among them) get the next
   one; a key given by the caller is kept. */
CREATE TRIGGER TRIG_PERIODOS_1 FOR PERIODOS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.PERIODO_ID IS NULL) THEN
        NEW.PERIODO_ID = GEN_ID(GEN_PERIODOID, 1);
END^

/* ---------------------------------------------------------------- */
/* History procedures                                               */
/* ---------------------------------------------------------------- */

/* Rebuilds the daily row of channel CANAL for the day of MOMENTO (any
   instant of that day, normally the DATA of an hourly row) from its
   hourly rows. A day without hourly rows is left alone. */
CREATE PROCEDURE ATUALIZA_HISTDIA (
    CANAL   INTEGER,
    MOMENTO TIMESTAMP
)
AS
DECLARE VARIABLE DIA    DATE;
DECLARE VARIABLE LINHAS INTEGER;
DECLARE VARIABLE TOTAL  DOUBLE PRECISION;
DECLARE VARIABLE MENOR  DOUBLE PRECISION;
DECLARE VARIABLE MAIOR  DOUBLE PRECISION;
BEGIN
    DIA = CAST(MOMENTO AS DATE);

    SELECT COUNT(*), SUM(H.VALOR), MIN(H.VALOR), MAX(H.VALOR)
      FROM HISTORICOS_H H
     WHERE H.CANAL_ID = :CANAL
       AND H.DATA >= :DIA
       AND H.DATA < :DIA + 1
      INTO :LINHAS, :TOTAL, :MENOR, :MAIOR;

    IF (LINHAS > 0) THEN
        UPDATE OR INSERT INTO HISTORICOS_D (CANAL_ID, DATA, VALOR, MINIMO, MAXIMO)
        VALUES (:CANAL, :DIA, :TOTAL, :MENOR, :MAIOR)
        MATCHING (CANAL_ID, DATA);
END^

/* Rebuilds the monthly row of channel CANAL for the month of DIA
   (normally the DATA of a daily row) from its daily rows. A month
   without daily rows is left alone. */
CREATE PROCEDURE ATUALIZA_HISTMES (
    CANAL INTEGER,
    DIA   DATE
)
AS
DECLARE VARIABLE MES     DATE;
DECLARE VARIABLE SEGUINTE DATE;
DECLARE VARIABLE LINHAS  INTEGER;
DECLARE VARIABLE TOTAL   DOUBLE PRECISION;
DECLARE VARIABLE MENOR   DOUBLE PRECISION;
DECLARE VARIABLE MAIOR   DOUBLE PRECISION;
DECLARE VARIABLE PICO    DOUBLE PRECISION;
BEGIN
    MES = DIA - EXTRACT(DAY FROM DIA) + 1;
    SEGUINTE = DATEADD(1 MONTH TO MES);

    SELECT COUNT(*), SUM(D.VALOR), MIN(D.MINIMO), MAX(D.MAXIMO), MAX(D.DEMANDA)
      FROM HISTORICOS_D D
     WHERE D.CANAL_ID = :CANAL
       AND D.DATA >= :MES
       AND D.DATA < :SEGUINTE
      INTO :LINHAS, :TOTAL, :MENOR, :MAIOR, :PICO;

    IF (LINHAS > 0) THEN
        UPDATE OR INSERT INTO HISTORICOS_M (CANAL_ID, DATA, VALOR, MINIMO, MAXIMO, DEMANDA)
        VALUES (:CANAL, :MES, :TOTAL, :MENOR, :MAIOR, :PICO)
        MATCHING (CANAL_ID, DATA);
END^

SET TERM ; ^

/* ---------------------------------------------------------------- */
/* Rights                                                           */
/* ---------------------------------------------------------------- */

/* The procedures are run by the communication service's user, which
   holds no rights of its own on the daily and monthly tables. */
GRANT SELECT ON HISTORICOS_H TO PROCEDURE ATUALIZA_HISTDIA;
GRANT SELECT, INSERT, UPDATE ON HISTORICOS_D TO PROCEDURE ATUALIZA_HISTDIA;
GRANT SELECT ON HISTORICOS_D TO PROCEDURE ATUALIZA_HISTMES;
GRANT SELECT, INSERT, UPDATE ON HISTORICOS_M TO PROCEDURE ATUALIZA_HISTMES;
GRANT USAGE ON GENERATOR GEN_PERIODOID TO TRIGGER TRIG_PERIODOS_1;

/* Communication service: reads the configuration, writes readings and
   alarms. */
GRANT SELECT ON INTERFACES TO COMMSVC;
GRANT SELECT ON DRIVERS TO COMMSVC;
GRANT SELECT ON EQUIPAMENTOS TO COMMSVC;
GRANT SELECT ON CANAIS TO COMMSVC;
GRANT SELECT ON VARIAVEIS TO COMMSVC;
GRANT SELECT, INSERT, UPDATE ON HISTORICOS_H TO COMMSVC;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALARMES TO COMMSVC;

/* Configuration application: maintains everything. */
GRANT ALL ON VARIAVEIS TO CONFIGAPP;
GRANT ALL ON PERIODOS TO CONFIGAPP;
GRANT ALL ON INTERFACES TO CONFIGAPP;
GRANT ALL ON DRIVERS TO CONFIGAPP;
GRANT ALL ON EQUIPAMENTOS TO CONFIGAPP;
GRANT ALL ON LOCAIS TO CONFIGAPP;
GRANT ALL ON LOCAIS_FLAT TO CONFIGAPP;
GRANT ALL ON CLIENTES TO CONFIGAPP;
GRANT ALL ON LOCAISCLIENTE TO CONFIGAPP;
GRANT ALL ON CANAIS TO CONFIGAPP;
GRANT ALL ON HISTORICOS_H TO CONFIGAPP;
GRANT ALL ON HISTORICOS_D TO CONFIGAPP;
GRANT ALL ON HISTORICOS_M TO CONFIGAPP;
GRANT ALL ON ALARMES TO CONFIGAPP;
GRANT ALL ON USUARIOS TO CONFIGAPP;
GRANT ALL ON RATEIOS TO CONFIGAPP;
GRANT ALL ON RATEIO_PARTICIPANTES TO CONFIGAPP;
GRANT ALL ON RATEIO_ITENS TO CONFIGAPP;
GRANT ALL ON RATEIO_EXECS TO CONFIGAPP;
GRANT ALL ON RATEIO_EXECITENS TO CONFIGAPP;
GRANT ALL ON RATEIO_RESULTADOS TO CONFIGAPP;
GRANT USAGE ON GENERATOR GEN_LOCALID TO CONFIGAPP;
GRANT USAGE ON GENERATOR GEN_PERIODOID TO CONFIGAPP;
GRANT EXECUTE ON PROCEDURE ATUALIZA_HISTDIA TO CONFIGAPP;
GRANT EXECUTE ON PROCEDURE ATUALIZA_HISTMES TO CONFIGAPP;

/* Client application: reads, and acknowledges alarms. */
GRANT SELECT ON VARIAVEIS TO CLIENTAPP;
GRANT SELECT ON PERIODOS TO CLIENTAPP;
GRANT SELECT ON LOCAIS TO CLIENTAPP;
GRANT SELECT ON LOCAIS_FLAT TO CLIENTAPP;
GRANT SELECT ON CLIENTES TO CLIENTAPP;
GRANT SELECT ON LOCAISCLIENTE TO CLIENTAPP;
GRANT SELECT ON CANAIS TO CLIENTAPP;
GRANT SELECT ON HISTORICOS_H TO CLIENTAPP;
GRANT SELECT ON HISTORICOS_D TO CLIENTAPP;
GRANT SELECT ON HISTORICOS_M TO CLIENTAPP;
GRANT SELECT, UPDATE ON ALARMES TO CLIENTAPP;
GRANT SELECT ON USUARIOS TO CLIENTAPP;
GRANT SELECT ON RATEIOS TO CLIENTAPP;
GRANT SELECT ON RATEIO_PARTICIPANTES TO CLIENTAPP;
GRANT SELECT ON RATEIO_ITENS TO CLIENTAPP;
GRANT SELECT ON RATEIO_EXECS TO CLIENTAPP;
GRANT SELECT ON RATEIO_EXECITENS TO CLIENTAPP;
GRANT SELECT ON RATEIO_RESULTADOS TO CLIENTAPP;

COMMIT;
