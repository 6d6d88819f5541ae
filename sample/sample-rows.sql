/*
  Sample rows for a version-0 database built from base-schema.sql.
  This file is UTF-8: run it with isql's connection character set UTF8
  (-ch UTF8) and the server turns the texts into the database's ISO8859_1.

  A small building: a block of flats, rooms on the ground floor, a common
  area; energy, water, gas and temperature channels with two days of
  hourly readings; two apportionments with executions and one without.

  Chosen so that the upgrade steps meet what they convert:
  - texts with accents and digit runs ('Sala 2', 'Sala 10') in every
    description that later moves to UTF8 with numeric sorting;
  - DLLNAME values that are renamed later, next to ones that are kept;
  - a variable with key 0, which older totaliser rows come to point to;
  - no variable 'Demanda Ativa' and no key 201: that row is seeded later;
  - a period with no times at all, which becomes a segment from 00:00 to
    00:00;
  - every text fits in 64 characters.
*/

/* ---------------------------------------------------------------- */

INSERT INTO VARIAVEIS VALUES (0, 'Sem variável', 'I', NULL);
INSERT INTO VARIAVEIS VALUES (1, 'Energia Ativa', 'C', 'kWh');
INSERT INTO VARIAVEIS VALUES (2, 'Energia Reativa', 'C', 'kvarh');
INSERT INTO VARIAVEIS VALUES (3, 'Água Fria', 'C', 'm³');
INSERT INTO VARIAVEIS VALUES (4, 'Gás Natural', 'C', 'm³');
INSERT INTO VARIAVEIS VALUES (5, 'Temperatura Ambiente', 'I', '°C');
INSERT INTO VARIAVEIS VALUES (6, 'Potência Ativa', 'I', 'kW');

/* Keys come from TRIG_PERIODOS_1: 1 to 6 in this order. */
INSERT INTO PERIODOS (VAR_ID, STARTTIME, ENDTIME, DESCRICAO, COR)
    VALUES (1, '18:00:00', '21:00:00', 'Ponta', 255);
INSERT INTO PERIODOS (VAR_ID, STARTTIME, ENDTIME, DESCRICAO, COR)
    VALUES (1, '21:00:00', '18:00:00', 'Fora de ponta', 16711680);
INSERT INTO PERIODOS (VAR_ID, STARTTIME, ENDTIME, DESCRICAO, COR)
    VALUES (1, '17:00:00', '18:00:00', 'Intermediário', 65535);
INSERT INTO PERIODOS (VAR_ID, STARTTIME, ENDTIME, DESCRICAO, COR)
    VALUES (3, '08:00:00', '18:00:00', 'Horário comercial', 32768);
INSERT INTO PERIODOS (VAR_ID, STARTTIME, ENDTIME, DESCRICAO, COR)
    VALUES (4, NULL, NULL, 'Período integral - Medição contínua', 8421504);
INSERT INTO PERIODOS (VAR_ID, STARTTIME, ENDTIME, DESCRICAO, COR)
    VALUES (2, '00:00:00', '06:00:00', 'Reativo capacitivo', 16776960);

/* ---------------------------------------------------------------- */

INSERT INTO INTERFACES VALUES (1, 'Porta serial COM1 - Subsolo', 'ModbusRTUSerial.bpl', 'COM1;9600;8;N;1');
INSERT INTO INTERFACES VALUES (2, 'Rede Ethernet - Sala de máquinas', 'ModbusTCP.bpl', '192.168.10.20;502');
INSERT INTO INTERFACES VALUES (3, 'Conversor RS-485 - Bloco 3', 'ModbusRTUSerial.bpl', 'COM3;19200;8;E;1');
INSERT INTO INTERFACES VALUES (4, 'Rede BACnet - Climatização', 'BACnetIP.bpl', '192.168.10.0/24;47808');

INSERT INTO DRIVERS VALUES (1, 1, 'KTR Modbus', 'BrivolaKTR.bpl', NULL);
INSERT INTO DRIVERS VALUES (2, 3, 'Medidor VDX', 'BrivolaVDXModbus.bpl', NULL);
INSERT INTO DRIVERS VALUES (3, 2, 'SPN Modbus', 'BrivolaSPN.bpl', NULL);
INSERT INTO DRIVERS VALUES (4, 4, 'SPN BACnet', 'BrivolaSPNBACnet.bpl', NULL);
INSERT INTO DRIVERS VALUES (5, 2, 'Modbus genérico', 'ModbusGenerico.bpl', 'mapa=padrao.xml');
INSERT INTO DRIVERS VALUES (6, 3, 'Contador de pulsos', 'ContadorPulsos.bpl', NULL);

INSERT INTO EQUIPAMENTOS VALUES (1, 1, 'Medidor geral - Subestação', 1, 60, 'S');
INSERT INTO EQUIPAMENTOS VALUES (2, 2, 'Medidor Bloco 3', 2, 60, 'S');
INSERT INTO EQUIPAMENTOS VALUES (3, 6, 'Hidrômetro Sala 2', 5, 300, 'S');
INSERT INTO EQUIPAMENTOS VALUES (4, 6, 'Hidrômetro Sala 10', 6, 300, 'S');
INSERT INTO EQUIPAMENTOS VALUES (5, 5, 'Medidor de gás - Cozinha', 10, 300, 'N');
INSERT INTO EQUIPAMENTOS VALUES (6, 4, 'Climatização - Sala de reunião', 1001, 30, 'S');
INSERT INTO EQUIPAMENTOS VALUES (7, 3, 'Multimedidor Área comum', 3, 60, 'S');

/* ---------------------------------------------------------------- */

INSERT INTO LOCAIS VALUES (1, NULL, 'Edifício Central', 0);
INSERT INTO LOCAIS VALUES (2, 1, 'Bloco 3', 1);
INSERT INTO LOCAIS VALUES (3, 2, 'Bloco 3 - Apto 12', 2);
INSERT INTO LOCAIS VALUES (4, 2, 'Bloco 3 - Apto 2', 2);
INSERT INTO LOCAIS VALUES (5, 1, 'Térreo', 1);
INSERT INTO LOCAIS VALUES (6, 5, 'Sala 2', 3);
INSERT INTO LOCAIS VALUES (7, 5, 'Sala 10', 3);
INSERT INTO LOCAIS VALUES (8, 5, 'Sala de reunião', 3);
INSERT INTO LOCAIS VALUES (9, 5, 'Depósito', 3);
INSERT INTO LOCAIS VALUES (10, 1, 'Área comum', 3);
INSERT INTO LOCAIS VALUES (11, 5, 'Sala 1', 3);
INSERT INTO LOCAIS VALUES (12, 1, 'Casa de máquinas - Medição', 3);

INSERT INTO LOCAIS_FLAT VALUES (1, 1, 0);
INSERT INTO LOCAIS_FLAT VALUES (2, 2, 0);
INSERT INTO LOCAIS_FLAT VALUES (2, 1, 1);
INSERT INTO LOCAIS_FLAT VALUES (3, 3, 0);
INSERT INTO LOCAIS_FLAT VALUES (3, 2, 1);
INSERT INTO LOCAIS_FLAT VALUES (3, 1, 2);
INSERT INTO LOCAIS_FLAT VALUES (4, 4, 0);
INSERT INTO LOCAIS_FLAT VALUES (4, 2, 1);
INSERT INTO LOCAIS_FLAT VALUES (4, 1, 2);
INSERT INTO LOCAIS_FLAT VALUES (5, 5, 0);
INSERT INTO LOCAIS_FLAT VALUES (5, 1, 1);
INSERT INTO LOCAIS_FLAT VALUES (6, 6, 0);
INSERT INTO LOCAIS_FLAT VALUES (6, 5, 1);
INSERT INTO LOCAIS_FLAT VALUES (6, 1, 2);
INSERT INTO LOCAIS_FLAT VALUES (7, 7, 0);
INSERT INTO LOCAIS_FLAT VALUES (7, 5, 1);
INSERT INTO LOCAIS_FLAT VALUES (7, 1, 2);
INSERT INTO LOCAIS_FLAT VALUES (8, 8, 0);
INSERT INTO LOCAIS_FLAT VALUES (8, 5, 1);
INSERT INTO LOCAIS_FLAT VALUES (8, 1, 2);
INSERT INTO LOCAIS_FLAT VALUES (9, 9, 0);
INSERT INTO LOCAIS_FLAT VALUES (9, 5, 1);
INSERT INTO LOCAIS_FLAT VALUES (9, 1, 2);
INSERT INTO LOCAIS_FLAT VALUES (10, 10, 0);
INSERT INTO LOCAIS_FLAT VALUES (10, 1, 1);
INSERT INTO LOCAIS_FLAT VALUES (11, 11, 0);
INSERT INTO LOCAIS_FLAT VALUES (11, 5, 1);
INSERT INTO LOCAIS_FLAT VALUES (11, 1, 2);
INSERT INTO LOCAIS_FLAT VALUES (12, 12, 0);
INSERT INTO LOCAIS_FLAT VALUES (12, 1, 1);

INSERT INTO CLIENTES VALUES (1, 'Condomínio Edifício Central', '12.345.678/0001-90', 'sindico@edificiocentral.com.br', '(11) 3333-1000');
INSERT INTO CLIENTES VALUES (2, 'João da Conceição', '123.456.789-09', 'joao.conceicao@exemplo.com.br', '(11) 98888-1212');
INSERT INTO CLIENTES VALUES (3, 'Maria Antônia Gonçalves', '987.654.321-00', 'maria.goncalves@exemplo.com.br', '(11) 97777-0202');
INSERT INTO CLIENTES VALUES (4, 'Padaria São José Ltda.', '23.456.789/0001-01', 'contato@padariasaojose.com.br', '(11) 3333-2002');
INSERT INTO CLIENTES VALUES (5, 'Escritório Açaí & Cia', '34.567.890/0001-12', 'financeiro@acaiecia.com.br', '(11) 3333-1010');
INSERT INTO CLIENTES VALUES (6, 'Loja 2 - Ótica Visão', '45.678.901/0001-23', 'otica@visao.com.br', NULL);
INSERT INTO CLIENTES VALUES (7, 'Loja 10 - Café Expresso', '56.789.012/0001-34', NULL, '(11) 3333-1110');

INSERT INTO LOCAISCLIENTE VALUES (3, 2, '2021-02-01');
INSERT INTO LOCAISCLIENTE VALUES (4, 3, '2022-07-15');
INSERT INTO LOCAISCLIENTE VALUES (6, 4, '2020-01-01');
INSERT INTO LOCAISCLIENTE VALUES (7, 5, '2023-03-01');
INSERT INTO LOCAISCLIENTE VALUES (11, 6, '2023-09-01');
INSERT INTO LOCAISCLIENTE VALUES (9, 7, '2024-01-10');
INSERT INTO LOCAISCLIENTE VALUES (8, 1, '2019-06-01');
INSERT INTO LOCAISCLIENTE VALUES (10, 1, '2019-06-01');

/* ---------------------------------------------------------------- */

/* Channel 11 is a spare input: no quantity assigned (variable 0) and no
   place. */
INSERT INTO CANAIS VALUES (1, 1, 1, 1, 'Energia ativa - Entrada geral', 100, 1);
INSERT INTO CANAIS VALUES (2, 1, 2, 1, 'Energia reativa - Entrada geral', 102, 1);
INSERT INTO CANAIS VALUES (3, 1, 6, 1, 'Potência ativa - Entrada geral', 110, 1);
INSERT INTO CANAIS VALUES (4, 2, 1, 3, 'Energia Apto 12', 100, 1);
INSERT INTO CANAIS VALUES (5, 2, 1, 4, 'Energia Apto 2', 200, 1);
INSERT INTO CANAIS VALUES (6, 3, 3, 6, 'Água Sala 2', 0, 0.01);
INSERT INTO CANAIS VALUES (7, 4, 3, 7, 'Água Sala 10', 0, 0.01);
INSERT INTO CANAIS VALUES (8, 5, 4, 9, 'Gás - Depósito da cozinha', 0, 0.1);
INSERT INTO CANAIS VALUES (9, 6, 5, 8, 'Temperatura - Sala de reunião', 1, 0.1);
INSERT INTO CANAIS VALUES (10, 7, 1, 10, 'Energia - Área comum', 100, 1);
INSERT INTO CANAIS VALUES (11, 7, 0, NULL, 'Canal reserva nº 2', 199, 1);

/* Hourly readings: the general entrance (1), flat 12 (4) and the water
   of room 2 (6), four business hours on two days, plus the last day of
   February for the entrance so that two months exist. */
INSERT INTO HISTORICOS_H VALUES (1, '2024-02-29 08:00:00', 141.2);
INSERT INTO HISTORICOS_H VALUES (1, '2024-02-29 09:00:00', 158.7);
INSERT INTO HISTORICOS_H VALUES (1, '2024-03-14 08:00:00', 136.4);
INSERT INTO HISTORICOS_H VALUES (1, '2024-03-14 09:00:00', 162.9);
INSERT INTO HISTORICOS_H VALUES (1, '2024-03-14 10:00:00', 175.3);
INSERT INTO HISTORICOS_H VALUES (1, '2024-03-14 11:00:00', 181.0);
INSERT INTO HISTORICOS_H VALUES (1, '2024-03-15 08:00:00', 129.8);
INSERT INTO HISTORICOS_H VALUES (1, '2024-03-15 09:00:00', 155.1);
INSERT INTO HISTORICOS_H VALUES (1, '2024-03-15 10:00:00', 170.6);
INSERT INTO HISTORICOS_H VALUES (1, '2024-03-15 11:00:00', 177.2);
INSERT INTO HISTORICOS_H VALUES (4, '2024-03-14 08:00:00', 1.12);
INSERT INTO HISTORICOS_H VALUES (4, '2024-03-14 09:00:00', 0.87);
INSERT INTO HISTORICOS_H VALUES (4, '2024-03-14 10:00:00', 0.64);
INSERT INTO HISTORICOS_H VALUES (4, '2024-03-14 11:00:00', 0.71);
INSERT INTO HISTORICOS_H VALUES (4, '2024-03-15 08:00:00', 1.35);
INSERT INTO HISTORICOS_H VALUES (4, '2024-03-15 09:00:00', 0.92);
INSERT INTO HISTORICOS_H VALUES (4, '2024-03-15 10:00:00', 0.58);
INSERT INTO HISTORICOS_H VALUES (4, '2024-03-15 11:00:00', 0.66);
INSERT INTO HISTORICOS_H VALUES (6, '2024-03-14 08:00:00', 0.04);
INSERT INTO HISTORICOS_H VALUES (6, '2024-03-14 09:00:00', 0.11);
INSERT INTO HISTORICOS_H VALUES (6, '2024-03-14 10:00:00', 0.07);
INSERT INTO HISTORICOS_H VALUES (6, '2024-03-14 11:00:00', 0.09);
INSERT INTO HISTORICOS_H VALUES (6, '2024-03-15 08:00:00', 0.05);
INSERT INTO HISTORICOS_H VALUES (6, '2024-03-15 09:00:00', 0.13);
INSERT INTO HISTORICOS_H VALUES (6, '2024-03-15 10:00:00', 0.06);
INSERT INTO HISTORICOS_H VALUES (6, '2024-03-15 11:00:00', 0.08);

/* The daily and monthly rows are built the way the communication service
   builds them, through the two history procedures. */
EXECUTE PROCEDURE ATUALIZA_HISTDIA 1, '2024-02-29 09:00:00';
EXECUTE PROCEDURE ATUALIZA_HISTDIA 1, '2024-03-14 11:00:00';
EXECUTE PROCEDURE ATUALIZA_HISTDIA 1, '2024-03-15 11:00:00';
EXECUTE PROCEDURE ATUALIZA_HISTDIA 4, '2024-03-14 11:00:00';
EXECUTE PROCEDURE ATUALIZA_HISTDIA 4, '2024-03-15 11:00:00';
EXECUTE PROCEDURE ATUALIZA_HISTDIA 6, '2024-03-14 11:00:00';
EXECUTE PROCEDURE ATUALIZA_HISTDIA 6, '2024-03-15 11:00:00';

EXECUTE PROCEDURE ATUALIZA_HISTMES 1, '2024-02-29';
EXECUTE PROCEDURE ATUALIZA_HISTMES 1, '2024-03-15';
EXECUTE PROCEDURE ATUALIZA_HISTMES 4, '2024-03-15';
EXECUTE PROCEDURE ATUALIZA_HISTMES 6, '2024-03-15';

INSERT INTO ALARMES VALUES (1, 3, '2024-03-14 18:42:10', 1, 215.4, 'Demanda acima do limite contratado');
INSERT INTO ALARMES VALUES (2, 6, '2024-03-15 03:15:00', 1, 0.35, 'Consumo de água fora do horário comercial');
INSERT INTO ALARMES VALUES (3, NULL, '2024-03-15 07:02:33', 2, NULL, 'Falha de comunicação com Medidor Bloco 3');
INSERT INTO ALARMES VALUES (4, 9, '2024-03-15 14:20:00', 1, 29.5, 'Temperatura elevada na Sala de reunião');
INSERT INTO ALARMES VALUES (5, 8, '2024-03-15 22:05:41', 3, NULL, 'Medidor de gás reiniciado');

/* ---------------------------------------------------------------- */

INSERT INTO USUARIOS VALUES (1, 'admin', '5f4dcc3b5aa765d61d8327deb882cf99', 'Administrador do sistema', 2);
INSERT INTO USUARIOS VALUES (2, 'operador', '2ab96390c7dbe3439de74d0c9b0b1767', 'Operador de Medição', 1);
INSERT INTO USUARIOS VALUES (3, 'joao.conceicao', 'e99a18c428cb38d5f260853678922e03', 'João da Conceição', 0);
INSERT INTO USUARIOS VALUES (4, 'portaria', 'd8578edf8458ce06fbc5bb76a58c5ca4', 'Portaria - Térreo', 0);

/* ---------------------------------------------------------------- */

INSERT INTO RATEIOS VALUES (1, 'Rateio de energia - Bloco 3', 0, 1);
INSERT INTO RATEIOS VALUES (2, 'Rateio de água - Salas do térreo', 0, 3);
INSERT INTO RATEIOS VALUES (3, 'Rateio de gás - Condomínio', 1, 4);

INSERT INTO RATEIO_PARTICIPANTES VALUES (1, 3, NULL);
INSERT INTO RATEIO_PARTICIPANTES VALUES (1, 4, NULL);
INSERT INTO RATEIO_PARTICIPANTES VALUES (2, 6, NULL);
INSERT INTO RATEIO_PARTICIPANTES VALUES (2, 7, NULL);
INSERT INTO RATEIO_PARTICIPANTES VALUES (2, 8, NULL);
INSERT INTO RATEIO_PARTICIPANTES VALUES (3, 3, NULL);
INSERT INTO RATEIO_PARTICIPANTES VALUES (3, 4, NULL);
INSERT INTO RATEIO_PARTICIPANTES VALUES (3, 6, NULL);
INSERT INTO RATEIO_PARTICIPANTES VALUES (3, 7, NULL);

INSERT INTO RATEIO_ITENS VALUES (1, 1, 'Conta de energia - Concessionária');
INSERT INTO RATEIO_ITENS VALUES (2, 1, 'Contribuição de iluminação pública');
INSERT INTO RATEIO_ITENS VALUES (3, 2, 'Conta de água - Companhia de saneamento');
INSERT INTO RATEIO_ITENS VALUES (4, 2, 'Tarifa de esgoto');
INSERT INTO RATEIO_ITENS VALUES (5, 3, 'Fatura de gás natural');

INSERT INTO RATEIO_EXECS VALUES (1, 1, '2024-01-01', '2024-01-31', '2024-02-05 10:12:00');
INSERT INTO RATEIO_EXECS VALUES (2, 1, '2024-02-01', '2024-02-29', '2024-03-05 09:40:00');
INSERT INTO RATEIO_EXECS VALUES (3, 2, '2024-02-01', '2024-02-29', '2024-03-06 16:25:00');

INSERT INTO RATEIO_EXECITENS VALUES (1, 1, 1850.40);
INSERT INTO RATEIO_EXECITENS VALUES (1, 2, 92.15);
INSERT INTO RATEIO_EXECITENS VALUES (2, 1, 1712.88);
INSERT INTO RATEIO_EXECITENS VALUES (2, 2, 92.15);
INSERT INTO RATEIO_EXECITENS VALUES (3, 3, 640.00);
INSERT INTO RATEIO_EXECITENS VALUES (3, 4, 512.00);

INSERT INTO RATEIO_RESULTADOS VALUES (1, 3, 310.5, 55.397, 1076.11);
INSERT INTO RATEIO_RESULTADOS VALUES (1, 4, 250.0, 44.603, 866.44);
INSERT INTO RATEIO_RESULTADOS VALUES (2, 3, 280.2, 51.309, 926.15);
INSERT INTO RATEIO_RESULTADOS VALUES (2, 4, 265.9, 48.691, 878.88);
INSERT INTO RATEIO_RESULTADOS VALUES (3, 6, 12.4, 59.048, 680.23);
INSERT INTO RATEIO_RESULTADOS VALUES (3, 7, 8.6, 40.952, 471.77);
INSERT INTO RATEIO_RESULTADOS VALUES (3, 8, 0.0, 0.0, 0.0);

/* ---------------------------------------------------------------- */

/* Places were given explicit keys above; new ones continue after them. */
SET GENERATOR GEN_LOCALID TO 12;

COMMIT;
