-- Embedded R101 database (SQLite).
--
-- One file holds the tables of the four Oracle schemas under their plain names; every
-- connection attaches the same file again as VORTA, VORTA_PEC, VORTA_PCP and VORTA_FIS,
-- so "VORTA_PEC.LOTE_ABATE" reads as on the server. Table names are unique across the
-- schemas for that reason.
--
-- Declared types are Oracle's (NUMBER(p,s), VARCHAR2(n), DATE, BLOB); the data layer
-- derives result field types from them exactly as the Oracle driver would.
--
-- Dates are text in one canonical form, the Qt pattern yyyy-MM-dd HH mm ss with hyphens
-- in the date and colons in the time (written here without them). A date-only value
-- carries the time 00 00 00. Equality and order are plain text comparison.
--
-- Empty text does not exist in Oracle; the generator writes NULL instead of ''.
-- Keep colons out of comments here; the placeholder scanner of the SQL layer reads them.

PRAGMA foreign_keys = OFF;

-- ---------------------------------------------------------------- schema VORTA
-- Session objects. Password-protected roles (the password itself is never stored, only
-- its SHA-256 in lower-case hex), the users that exist and the companies each may use.

CREATE TABLE ROLE_SENHA (
    ROLE            VARCHAR2(30) NOT NULL PRIMARY KEY,
    SENHA_SHA256    VARCHAR2(64) NOT NULL
);

CREATE TABLE USUARIO (
    USUARIO         VARCHAR2(30) NOT NULL PRIMARY KEY,   -- upper case, as USER returns it
    NOME            VARCHAR2(60),
    ATIVO           NUMBER(1,0) DEFAULT 1 NOT NULL
);

CREATE TABLE PERMISSAO_EMPRESA_USUARIO (
    USUARIO         VARCHAR2(30) NOT NULL,
    CODIGO_EMPRESA  NUMBER(5,0) NOT NULL,
    PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);

-- Oracle's one-row table.
CREATE VIEW DUAL AS SELECT 'X' AS DUMMY;

-- ------------------------------------------------------------ schema VORTA_FIS

CREATE TABLE EMPRESA (
    CODIGO_EMPRESA  NUMBER(5,0) NOT NULL PRIMARY KEY,
    RAZAO_SOCIAL    VARCHAR2(80) NOT NULL,
    NOME            VARCHAR2(40),
    CNPJ            VARCHAR2(18),
    SIF             VARCHAR2(10),          -- federal inspection number of the plant
    CIDADE          VARCHAR2(40),
    UF              VARCHAR2(2),
    LOGOTIPO        BLOB,                  -- a BMP file (header included) or NULL
    ATIVO           NUMBER(1,0) DEFAULT 1 NOT NULL
);

-- ------------------------------------------------------------ schema VORTA_PCP

CREATE TABLE LINHA_PRODUCAO (
    ID_LINHA_PRODUCAO NUMBER(10,0) NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA  NUMBER(5,0) NOT NULL,
    DESCRICAO       VARCHAR2(60) NOT NULL,
    ATIVA           NUMBER(1,0) DEFAULT 1 NOT NULL,
    TIPO_PROCESSO   VARCHAR2(1) NOT NULL,  -- M slaughter, D deboning, P by-products
    SIF             VARCHAR2(10),
    LOCAL_PRODUCAO  VARCHAR2(60),
    CAPACIDADE_HORA NUMBER(4,0)            -- head per hour
);
CREATE INDEX IX_LINHA_PRODUCAO_EMPRESA ON LINHA_PRODUCAO (CODIGO_EMPRESA);

-- ------------------------------------------------------------ schema VORTA_PEC

-- Habilitations (destination qualifications); lower PRIORIDADE = stricter list.
CREATE TABLE DESTINO_ABATE (
    ID_DESTINO_ABATE NUMBER(10,0) NOT NULL PRIMARY KEY,
    SIGLA           VARCHAR2(5) NOT NULL,
    DESCRICAO       VARCHAR2(80) NOT NULL,
    PRIORIDADE      NUMBER(4,0),
    ATIVO           NUMBER(1,0) DEFAULT 1 NOT NULL
);

CREATE TABLE MOTIVO_DESCLASSIFICACAO (
    ID_MOTIVO_DESCLASSIFICACAO NUMBER(4,0) NOT NULL PRIMARY KEY,
    DESCRICAO       VARCHAR2(60) NOT NULL,
    ATIVO           NUMBER(1,0) DEFAULT 1 NOT NULL
);

-- Traceability control points along the line, in ORDEM.
CREATE TABLE PONTO_CONTROLE (
    PONTO_CONTROLE  VARCHAR2(5) NOT NULL PRIMARY KEY,
    DESCRICAO       VARCHAR2(40) NOT NULL,
    ORDEM           NUMBER(4,0) NOT NULL,
    ATIVO           NUMBER(1,0) DEFAULT 1 NOT NULL
);

-- The control points in use (active ones).
CREATE VIEW V_DESCRICAO_PONTO_CONTROLE AS
    SELECT PC.PONTO_CONTROLE, PC.DESCRICAO, PC.ORDEM
      FROM PONTO_CONTROLE PC
     WHERE PC.ATIVO = 1;

-- Carcass-side typification. GRAXARIA 0 none, 1 rendering (total condemnation),
-- 2 and 3 held (sequestro) for analysis; CONDENACAO 1 when the side was condemned.
CREATE TABLE TIPIFICACAO_GADO (
    ID_TIPIFICACAO_GADO NUMBER(10,0) NOT NULL PRIMARY KEY,
    DESCRICAO       VARCHAR2(60) NOT NULL,
    ACABAMENTO      NUMBER(1,0),           -- fat finish 1 to 5, NULL for inspection outcomes
    GRAXARIA        NUMBER(1,0) DEFAULT 0 NOT NULL,
    CONDENACAO      NUMBER(1,0) DEFAULT 0 NOT NULL,
    MOTIVO_DESCLASSIFICACAO NUMBER(4,0),
    ATIVO           NUMBER(1,0) DEFAULT 1 NOT NULL
);

CREATE TABLE ORDEM_COMPRA_GADO (
    ID_ORDEM_COMPRA_GADO NUMBER(10,0) NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA  NUMBER(5,0) NOT NULL,
    ID_LINHA_PRODUCAO NUMBER(10,0) NOT NULL,
    DATA_COMPRA     DATE NOT NULL,
    FORNECEDOR      VARCHAR2(60),
    MUNICIPIO_ORIGEM VARCHAR2(40),
    UF_ORIGEM       VARCHAR2(2),
    QUANTIDADE      NUMBER(5,0)            -- head bought
);
CREATE INDEX IX_ORDEM_COMPRA_GADO_LINHA ON ORDEM_COMPRA_GADO (ID_LINHA_PRODUCAO);

-- Slaughter lot. DATA is the slaughter day (time 00 00 00); SEQUENCIA numbers the
-- lots of a company's day from 1.
CREATE TABLE LOTE_ABATE (
    ID_LOTE_ABATE   NUMBER(10,0) NOT NULL PRIMARY KEY,
    DATA            DATE NOT NULL,
    SEQUENCIA       NUMBER(4,0) NOT NULL,
    ID_DESTINO_ABATE NUMBER(10,0) NOT NULL,
    ID_ORDEM_COMPRA_GADO NUMBER(10,0) NOT NULL,
    SEXO_PREDOMINANTE VARCHAR2(1)          -- M, C (castrated) or F
);
CREATE INDEX IX_LOTE_ABATE_DATA ON LOTE_ABATE (DATA);
CREATE INDEX IX_LOTE_ABATE_ORDEM ON LOTE_ABATE (ID_ORDEM_COMPRA_GADO);

-- Animals received per pen of a lot.
CREATE TABLE LOTE_ABATE_CURRAL (
    ID_LOTE_ABATE   NUMBER(10,0) NOT NULL,
    CURRAL          VARCHAR2(10) NOT NULL,
    QUANTIDADE      NUMBER(5,0) NOT NULL,
    PRIMARY KEY (ID_LOTE_ABATE, CURRAL)
);

-- One slaughtered animal. Side A uses ID_TIPIFICACAO and PROCEDENCIA_CAMARA, side B the
-- _B columns; a NULL chamber procedence means the lot's habilitation. DATA_ABATE is the
-- slaughter day (time 00 00 00).
CREATE TABLE REGISTRO_ABATE (
    ID_REGISTRO_ABATE NUMBER(10,0) NOT NULL PRIMARY KEY,
    ID_LOTE_ABATE   NUMBER(10,0) NOT NULL,
    DATA_ABATE      DATE NOT NULL,
    CODIGO_EMPRESA  NUMBER(5,0) NOT NULL,
    SEQUENCIA       NUMBER(6,0) NOT NULL,  -- animal of the line's day
    SEXO            VARCHAR2(1),           -- M, C or F
    DENTICAO        NUMBER(1,0),           -- permanent incisors 0, 2, 4, 6 or 8
    PESO_A          NUMBER(6,1),           -- hot carcass side weight, kilograms
    PESO_B          NUMBER(6,1),
    PH_A            NUMBER(4,2),           -- carcass pH after chilling
    PH_B            NUMBER(4,2),
    ID_TIPIFICACAO  NUMBER(10,0),
    PROCEDENCIA_CAMARA NUMBER(10,0),
    ID_TIPIFICACAO_B NUMBER(10,0),
    PROCEDENCIA_CAMARA_B NUMBER(10,0)
);
-- Covering indexes: the report reads a lot's animals (and the span of their ids), and a day's
-- animals with their lots and chamber procedences, from the index alone; a lot's animals also
-- by day and chamber procedences, so that they are counted per group without sorting them.
CREATE INDEX IX_REGISTRO_ABATE_LOTE ON REGISTRO_ABATE (ID_LOTE_ABATE, ID_REGISTRO_ABATE,
    PROCEDENCIA_CAMARA, PROCEDENCIA_CAMARA_B, ID_TIPIFICACAO, ID_TIPIFICACAO_B, CODIGO_EMPRESA);
CREATE INDEX IX_REGISTRO_ABATE_LOTE_DIA ON REGISTRO_ABATE (ID_LOTE_ABATE, DATA_ABATE,
    PROCEDENCIA_CAMARA, PROCEDENCIA_CAMARA_B);
CREATE INDEX IX_REGISTRO_ABATE_DATA ON REGISTRO_ABATE (DATA_ABATE, ID_LOTE_ABATE, PROCEDENCIA_CAMARA);

-- Anomaly events per animal and control point. BANDA A, B or AB (both sides).
CREATE TABLE HISTORICO_ANOMALIA (
    ID_HISTORICO_ANOMALIA NUMBER(10,0) NOT NULL PRIMARY KEY,
    ID_REGISTRO_ABATE NUMBER(10,0) NOT NULL,
    PONTO_CONTROLE  VARCHAR2(5) NOT NULL,
    BANDA           VARCHAR2(2) NOT NULL,
    ID_HABILITACAO_ANTERIOR NUMBER(10,0),
    ID_HABILITACAO_ATUAL NUMBER(10,0),
    MOTIVO_DESCLASSIFICACAO NUMBER(4,0),
    DATA_HORA       DATE NOT NULL,
    USUARIO         VARCHAR2(30)
);
-- Covering: an animal's events with every column the report's counts read.
CREATE INDEX IX_HISTORICO_ANOMALIA_REGISTRO
    ON HISTORICO_ANOMALIA (ID_REGISTRO_ABATE, PONTO_CONTROLE, BANDA, ID_HABILITACAO_ANTERIOR,
                           ID_HABILITACAO_ATUAL, MOTIVO_DESCLASSIFICACAO);

-- Per-company report parameters. No key on the company; a company may have several rows.
CREATE TABLE PARAMETROS (
    CODIGO_EMPRESA  NUMBER(5,0) NOT NULL,
    DATA_EMISSAO_RELATORIO NUMBER(1,0),    -- 1 prints the emission date on reports
    HORAS_DESCANSO_CURRAL NUMBER(3,0),     -- minimum rest in the pens, hours
    OBSERVACAO      VARCHAR2(200)
);
CREATE INDEX IX_PARAMETROS_EMPRESA ON PARAMETROS (CODIGO_EMPRESA);
