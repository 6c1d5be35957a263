/*
 * The accounting database of one exercise, as mirax8 reads it: the tables of the accounting
 * product that the export, the annexes, the relationship windows and the utilities name, plus
 * the two tables of this module (MIRAX_LICIT, MIRAX_PARTICIPANTES).
 *
 * The database is created with default character set WIN1252 and dialect 3. Texts are
 * VARCHAR, dates DATE, amounts NUMERIC(15,2) (quantities NUMERIC(15,4)). Codes that the
 * statements cut with SUBSTRING or compare as text (CODLO, BALCO, CODRE, CONTA, CFPRO, CATEC)
 * are VARCHAR; keys that the statements compare as numbers (FICHA, PKEMP, NEMPG, EMPRESA,
 * DECRETO, IE, IMP) are INTEGER/SMALLINT.
 */

/* Client record: one row with the municipality and the signatures of the reports. */
CREATE TABLE CADCLI (
    CLNT1     VARCHAR(80),   -- municipality (client) name
    MEXER     VARCHAR(4),    -- exercise, four digits
    ENDERE    VARCHAR(80),   -- address
    CID       VARCHAR(40),   -- place name of the date line
    CGC       VARCHAR(18),   -- CNPJ as typed
    SECN      VARCHAR(60),   -- municipal secretary responsible for SAGRES
    AUTORIZN  VARCHAR(60),   -- manager (name / role)
    AUTORIZC  VARCHAR(60),
    CONN      VARCHAR(60),   -- accountant (name / CRC)
    CON       VARCHAR(60),
    TESN      VARCHAR(60),   -- treasurer (name / role)
    TES       VARCHAR(60),
    PREN      VARCHAR(60),   -- mayor (name / role)
    PRE       VARCHAR(60)
);

/* Accounting entities. CODAUDESP is the entity's SAGRES unit (UG) code. */
CREATE TABLE TABEMPRESA (
    EMPRESA   INTEGER NOT NULL PRIMARY KEY,
    NOME      VARCHAR(80) NOT NULL,
    CODAUDESP INTEGER
);

/* Budget structure. */
CREATE TABLE TABPODER (
    PODER VARCHAR(2) NOT NULL PRIMARY KEY,
    NOME  VARCHAR(60)
);

CREATE TABLE TABORGAO (
    PODER VARCHAR(2) NOT NULL,
    ORGAO VARCHAR(2) NOT NULL,
    NOME  VARCHAR(60),
    CONSTRAINT PK_TABORGAO PRIMARY KEY (PODER, ORGAO)
);

/* Budget units: CODLO = power (1) + organ (2) + unit (3); characters 2 to 6 go to SAGRES. */
CREATE TABLE TABUNIDADE (
    CODLO      VARCHAR(7) NOT NULL PRIMARY KEY,
    NOME       VARCHAR(60),
    DT_INSERIR DATE
);

CREATE TABLE TABPROGRAMA (
    PROGRAMA   VARCHAR(4) NOT NULL PRIMARY KEY,
    NOME       VARCHAR(120),
    DT_INSERIR DATE
);

/* Programmes of the plan (PPA) with their objectives. */
CREATE TABLE PPATABPROGRAMAS (
    PROGRAMA  VARCHAR(4) NOT NULL PRIMARY KEY,
    OBJETIVOS VARCHAR(1000)
);

/* Actions (projects "1...", activities "2...", special operations "0..."). */
CREATE TABLE TABPROJATIV (
    PROJATIV   VARCHAR(4) NOT NULL PRIMARY KEY,
    NOME       VARCHAR(120),
    DT_INSERIR DATE
);

/* Budget (units x actions) as approved by the budget law. */
CREATE TABLE DESORC (
    CODLO    VARCHAR(7) NOT NULL,
    PROJATIV VARCHAR(4) NOT NULL,
    VALOR    NUMERIC(15,2),
    CONSTRAINT PK_DESORC PRIMARY KEY (CODLO, PROJATIV)
);

/* Plan and budget-guidelines laws. TIPO_LANC 'NV' marks the law in force; one per module. */
CREATE TABLE PPA_CADASTRO (
    ID        INTEGER NOT NULL PRIMARY KEY,
    MODULO    VARCHAR(3),    -- 'PPA' or 'LDO'
    TIPO_LANC VARCHAR(2),
    LEI       VARCHAR(10),
    DTAPROV   DATE
);

/* Budget-law parameters: law number, date, percentage authorised for supplementation. */
CREATE TABLE PARAMORC (
    LEI   INTEGER,
    DTLEI DATE,
    PERCE NUMERIC(7,2)
);

/* Education parameters: RD 'T' counts the commitments of type RD in the FUNDEB statement. */
CREATE TABLE PARAMEDU (
    RD VARCHAR(1)
);

/* Picture printed in the own header of Anexos X and XI. */
CREATE TABLE LOGO (
    LOGO   BLOB SUB_TYPE 0,
    MOSTRA VARCHAR(1)
);

/* Fund links (vinculos): group and code, with the SAGRES fund-source code. */
CREATE TABLE VINGRUPO (
    VINGRUPO     VARCHAR(3) NOT NULL PRIMARY KEY,
    VINGRUPONOME VARCHAR(40)
);

CREATE TABLE VINCODIGO (
    VINGRUPO      VARCHAR(3) NOT NULL,
    VINCODIGO     VARCHAR(3) NOT NULL,
    VINCODIGONOME VARCHAR(40),
    VINCODIGO_TCE VARCHAR(4),
    CONSTRAINT PK_VINCODIGO PRIMARY KEY (VINGRUPO, VINCODIGO)
);

/* Chart of accounts: common chart and the chart per entity. */
CREATE TABLE CONPLA (
    BALCO VARCHAR(6) NOT NULL PRIMARY KEY,
    TITCO VARCHAR(50),
    D_C   VARCHAR(1)
);

CREATE TABLE CONPLA_ORBE (
    EMPRESA    INTEGER NOT NULL,
    BALCO      VARCHAR(6) NOT NULL,
    TITCO      VARCHAR(50),
    D_C        VARCHAR(1),
    DT_INSERIR DATE,
    CONSTRAINT PK_CONPLA_ORBE PRIMARY KEY (EMPRESA, BALCO)
);

/* What an account is for and how it works (sent with the chart of accounts). */
CREATE TABLE CONPLA_FUNCAO (
    BALCO         VARCHAR(6) NOT NULL PRIMARY KEY,
    FUNCAO        VARCHAR(250),
    FUNCIONAMENTO VARCHAR(400)
);

/* Journal (diario). IMP is the entry number, IE the kind of entry. */
CREATE TABLE CONDIA (
    SEQUENCIA  INTEGER NOT NULL PRIMARY KEY,
    BALCO      VARCHAR(6),
    TITCO      VARCHAR(50),
    DATAE      DATE,
    HISTO      VARCHAR(6),
    DEBIT      NUMERIC(15,2) DEFAULT 0,
    CREDI      NUMERIC(15,2) DEFAULT 0,
    SALDO      NUMERIC(15,2),
    IE         SMALLINT,
    DISCRI     VARCHAR(120),
    IMP        INTEGER,
    SEQ        INTEGER,
    TIPO       VARCHAR(2),
    VINGRUPO   VARCHAR(3),
    VINCODIGO  VARCHAR(3),
    AUTOMA     VARCHAR(1),
    EMPRESA    INTEGER,
    TIPO_FINAL VARCHAR(2)
);

/* Banks and the bank and cash accounts (BALCO 3111... = cash). */
CREATE TABLE BANCOS (
    BANCO VARCHAR(3) NOT NULL PRIMARY KEY,
    NOME  VARCHAR(100)
);

CREATE TABLE DESCON (
    CONTA        VARCHAR(12) NOT NULL PRIMARY KEY,
    BANCO        VARCHAR(3),
    AGENCIA      VARCHAR(6),
    CONTAC       VARCHAR(20),
    RECUR        VARCHAR(16),
    BALCO        VARCHAR(6),
    EMPRESA      INTEGER,
    TIPO         VARCHAR(2),
    VINGRUPO     VARCHAR(3),
    VINCODIGO    VARCHAR(3),
    SALDOINICIAL NUMERIC(15,2),
    CREDI        NUMERIC(15,2),
    DEBIT        NUMERIC(15,2),
    SALDO        NUMERIC(15,2),
    DTLAN        DATE,
    DT_INSERIR   DATE
);

/* Movements of the bank and cash accounts: CREDI money in, DEBIT money out. DTCONC is the
   date the bank statement shows the movement (NULL while it is not there yet). */
CREATE TABLE ORDCAI (
    ORDCRE  INTEGER NOT NULL PRIMARY KEY,
    CONTA   VARCHAR(12) NOT NULL,
    DTLAN   DATE NOT NULL,
    NTRANSF INTEGER,
    CHEQN   VARCHAR(10),
    NOME    VARCHAR(50),
    CREDI   NUMERIC(15,2) DEFAULT 0,
    DEBIT   NUMERIC(15,2) DEFAULT 0,
    DTCONC  DATE
);

/* Revenue classification and revenue appropriations (EXTRA 'S' = extra-budget). */
CREATE TABLE RECTAB (
    CODRE VARCHAR(13) NOT NULL PRIMARY KEY,
    NOMRE VARCHAR(60)
);

CREATE TABLE RECDIS (
    FICHA     INTEGER NOT NULL PRIMARY KEY,
    CODRE     VARCHAR(13),
    EXTRA     VARCHAR(1) DEFAULT 'N',
    EMPRESA   INTEGER,
    BALCO     VARCHAR(6),
    BALCO_TCE VARCHAR(18),
    EXP_TCE   VARCHAR(1) DEFAULT 'S',
    TOTOR     NUMERIC(15,2) DEFAULT 0,
    TIPO      VARCHAR(2),
    VINGRUPO  VARCHAR(3),
    VINCODIGO VARCHAR(3)
);

/* Revenue entries; an entry tied to a commitment (PKEMP) is a retention. */
CREATE TABLE RECEIT (
    ID     INTEGER NOT NULL PRIMARY KEY,
    FICHA  INTEGER NOT NULL,
    DTLAN  DATE NOT NULL,
    VAREC  NUMERIC(15,2) NOT NULL,
    CONTA  VARCHAR(12),
    PKEMP  INTEGER,
    NUMSUB INTEGER,
    HISTO  VARCHAR(80)
);

/* Expenditure appropriations (EXTRA 'S' = extra-budget; BALCO 3211... = carried-over
   commitments; CREDITO 'OR' ordinary, 'ES' special credit). */
CREATE TABLE DESDIS (
    FICHA      INTEGER NOT NULL PRIMARY KEY,
    CODLO      VARCHAR(7),
    PODER      VARCHAR(2),
    ORGAO      VARCHAR(2),
    UNIDADE    VARCHAR(3),
    FUNCAO     VARCHAR(2),
    SUBFUNCAO  VARCHAR(3),
    PROGRAMA   VARCHAR(4),
    PROJATIV   VARCHAR(4),
    CFPRO      VARCHAR(21),
    CATEC      VARCHAR(13),
    CATEGORIA  VARCHAR(1),
    GRUPO      VARCHAR(1),
    MODALIDADE VARCHAR(2),
    ELEMENTO   VARCHAR(2),
    DOTAC      NUMERIC(15,2) DEFAULT 0,
    EXTRA      VARCHAR(1) DEFAULT 'N',
    EMPRESA    INTEGER,
    BALCO      VARCHAR(6),
    BALCO_TCE  VARCHAR(18),
    EXP_TCE    VARCHAR(1) DEFAULT 'S',
    CREDITO    VARCHAR(2),
    ESPECIAL   VARCHAR(1),
    TIPO       VARCHAR(2),
    VINGRUPO   VARCHAR(3),
    VINCODIGO  VARCHAR(3),
    DT_INSERIR DATE
);

/* Decrees of additional credits and the credit changes (IE: 1 annulment, 2 excess of
   revenue, 3 surplus, 4 credit operation, 5 other source, above 5 reallocation). */
CREATE TABLE CADDECRETO (
    DECRETO INTEGER NOT NULL PRIMARY KEY,
    LEI     INTEGER,
    DTLEI   DATE,
    DTLAN   DATE
);

CREATE TABLE DESALD (
    ID      INTEGER NOT NULL PRIMARY KEY,
    FICHA   INTEGER NOT NULL,
    DECRETO INTEGER,
    IE      SMALLINT,
    VALOR   NUMERIC(15,2),
    DTLAN   DATE
);

/* Creditors / suppliers; INSMF is the CPF or CNPJ as typed. */
CREATE TABLE DESFOR (
    CODIF INTEGER NOT NULL PRIMARY KEY,
    NOME  VARCHAR(50),
    INSMF VARCHAR(18)
);

CREATE TABLE CADOBRA (
    SEQUENCIAL INTEGER NOT NULL PRIMARY KEY,
    NUMERO     VARCHAR(10),
    ANO        VARCHAR(4),
    DESCRICAO  VARCHAR(80)
);

CREATE TABLE CONTRATOS (
    CODIGO VARCHAR(7) NOT NULL PRIMARY KEY,
    NPROLI VARCHAR(15),
    DTASSI DATE,
    OBJETO VARCHAR(60),
    VALCON NUMERIC(15,2),
    CODIF  INTEGER,
    VIGENF DATE
);

/* Commitments (empenhos). A reversal is a row with a negative VADEM whose PKEMPA names the
   commitment it reverses. SUBEM is the number of sub-commitments (0: paid as a whole, VAPAG
   and DTPAG on this row). Carried-over commitments keep their original classification in
   CODLO_ANT, CFPRO_ANT, CATEC_ANT. */
CREATE TABLE DESPES (
    PKEMP      INTEGER NOT NULL PRIMARY KEY,
    PKEMPA     INTEGER,
    NEMPG      INTEGER NOT NULL,
    FICHA      INTEGER NOT NULL,
    CODIF      INTEGER,
    TPEM       VARCHAR(2),
    TIPO       VARCHAR(2),
    DATAE      DATE,
    VADEM      NUMERIC(15,2),
    VAPAG      NUMERIC(15,2) DEFAULT 0,
    DTPAG      DATE,
    DTLIQ      DATE,
    SUBEM      INTEGER DEFAULT 0,
    PRODU      VARCHAR(1000),
    DOCUM      VARCHAR(20),
    CATEC      VARCHAR(13),
    CATEGORIA  VARCHAR(1),
    GRUPO      VARCHAR(1),
    MODALIDADE VARCHAR(2),
    ELEMENTO   VARCHAR(2),
    DESDOBRO   VARCHAR(2),
    LICIT      VARCHAR(2),
    NUMLIC     VARCHAR(10),
    PROC       VARCHAR(12),
    CONTRATO   VARCHAR(7),
    CODOBRA    INTEGER,
    VINGRUPO   VARCHAR(3),
    VINCODIGO  VARCHAR(3),
    CODLO_ANT  VARCHAR(7),
    CFPRO_ANT  VARCHAR(21),
    CATEC_ANT  VARCHAR(13)
);

/* Sub-commitments (parcels) with their own liquidation and payment. */
CREATE TABLE DESSUB (
    PKEMP  INTEGER NOT NULL,
    NUMSUB INTEGER NOT NULL,
    DOC    VARCHAR(20),
    VADEM  NUMERIC(15,2),
    DTLIQ  DATE,
    VAPAG  NUMERIC(15,2) DEFAULT 0,
    DTPAG  DATE,
    CONSTRAINT PK_DESSUB PRIMARY KEY (PKEMP, NUMSUB)
);

/* Payment orders (cheques) and their split over commitments. A split line whose CHEQN is
   'DESCONTO' is the part of the payment withheld (DESCO). */
CREATE TABLE ORDPAG (
    ORDPG   INTEGER NOT NULL PRIMARY KEY,
    DTPAG   DATE,
    COMP    VARCHAR(1),
    CONTA   VARCHAR(12),
    CHEQN   VARCHAR(10),
    VALOR   NUMERIC(15,2),
    EMPRESA INTEGER
);

CREATE TABLE RATEIO_PAGAMENTO (
    ID      INTEGER,
    ORDPG   INTEGER NOT NULL,
    ITEM    INTEGER NOT NULL,
    PKEMP   INTEGER,
    NEMPG   INTEGER,
    NUMSUB  INTEGER DEFAULT 0,
    DESCO   NUMERIC(15,2) DEFAULT 0,
    ANULA   VARCHAR(1) DEFAULT 'N',
    CONTA   VARCHAR(12),
    CHEQN   VARCHAR(10),
    VALOR   NUMERIC(15,2),
    DTLAN   DATE,
    EMPRESA INTEGER,
    CONSTRAINT PK_RATEIO_PAGAMENTO PRIMARY KEY (ORDPG, ITEM)
);

/* Stores: items, requisitions (entries ENTR / issues SAID), cost centres and destinations. */
CREATE TABLE CADEST (
    CADPRO VARCHAR(11) NOT NULL PRIMARY KEY,
    DISC1  VARCHAR(50),
    UNID1  VARCHAR(5)
);

CREATE TABLE DESTINO (
    COD     VARCHAR(9) NOT NULL PRIMARY KEY,
    DESTI   VARCHAR(60),
    RESP    VARCHAR(60),
    EMPRESA INTEGER
);

CREATE TABLE CENTROCUSTO (
    CODCCUSTO INTEGER NOT NULL PRIMARY KEY,
    DESCR     VARCHAR(60),
    DESTINO   VARCHAR(9)
);

CREATE TABLE REQUI (
    REQUI INTEGER NOT NULL PRIMARY KEY,
    DATAE DATE,
    DTPAG DATE,
    ENTR  VARCHAR(1) DEFAULT 'N',
    SAID  VARCHAR(1) DEFAULT 'N'
);

CREATE TABLE ICADREQ (
    REQUI     INTEGER NOT NULL,
    ITEM      INTEGER NOT NULL,
    CADPRO    VARCHAR(11),
    CODCCUSTO INTEGER,
    QUAN1     NUMERIC(15,4) DEFAULT 0,
    QUAN2     NUMERIC(15,4) DEFAULT 0,
    VATO1     NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT PK_ICADREQ PRIMARY KEY (REQUI, ITEM)
);

/* This module's bidding register: biddings with their homologation date and the
   participants, by document. */
CREATE TABLE MIRAX_LICIT (
    EMPRESA    INTEGER NOT NULL,
    NUMERO     VARCHAR(10) NOT NULL,
    MODALIDADE VARCHAR(2) NOT NULL,
    OBJETO     VARCHAR(120),
    DATAABER   DATE,
    DATAHOMO   DATE,
    VALOR      NUMERIC(15,2),
    CONSTRAINT PK_MIRAX_LICIT PRIMARY KEY (EMPRESA, NUMERO, MODALIDADE)
);

CREATE TABLE MIRAX_PARTICIPANTES (
    EMPRESA    INTEGER NOT NULL,
    NUMERO     VARCHAR(10) NOT NULL,
    MODALIDADE VARCHAR(2) NOT NULL,
    DOCUMENTO  VARCHAR(18) NOT NULL,
    NOME       VARCHAR(50),
    VENCEDOR   VARCHAR(1) DEFAULT 'N',
    CONSTRAINT PK_MIRAX_PARTICIPANTES PRIMARY KEY (EMPRESA, NUMERO, MODALIDADE, DOCUMENTO)
);
