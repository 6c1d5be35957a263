/*
 * Selectable procedures of the accounting database. Each returns its rows in a fixed order.
 * Date parameters accept the literals the statements pass ('dd.mm.yyyy' or 'mm/dd/yyyy').
 */

SET TERM ^ ;

/* Budget revenue by level of the revenue classification, one row per budget revenue
   appropriation (RECDIS with EXTRA 'N'), in revenue-code order.
   Levels of a code 'dddd.dd.dd.dd': N1 category (1 char), N2 origin (2), N3 species (3),
   N4 rubric (4), N5 paragraph (7), N6 sub-paragraph (10), N7 the whole code; a level the
   code is too short for is NULL. NOMEn is the name of the level in RECTAB, whose codes are
   the level padded with the zeros of the mask '0000.00.00.00'.
   ORCADA_INICIAL: forecast of the budget law (TOTOR); ORCADA_ATUAL: updated forecast (no
   forecast updates are kept, so the same); MES: collected from DTINI to DTFIM; ATUAL:
   collected from 1 January of DTFIM's year to DTFIM; DIF_MAIS / DIF_MENOS: what was
   collected above / below the updated forecast. */
CREATE PROCEDURE RECEITA_NIVEL (DTINI DATE, DTFIM DATE)
RETURNS (
    FICHA INTEGER,
    N1 VARCHAR(13), NOME1 VARCHAR(60),
    N2 VARCHAR(13), NOME2 VARCHAR(60),
    N3 VARCHAR(13), NOME3 VARCHAR(60),
    N4 VARCHAR(13), NOME4 VARCHAR(60),
    N5 VARCHAR(13), NOME5 VARCHAR(60),
    N6 VARCHAR(13), NOME6 VARCHAR(60),
    N7 VARCHAR(13), NOME7 VARCHAR(60),
    ORCADA_INICIAL NUMERIC(15,2),
    ORCADA_ATUAL NUMERIC(15,2),
    MES NUMERIC(15,2),
    ATUAL NUMERIC(15,2),
    DIF_MAIS NUMERIC(15,2),
    DIF_MENOS NUMERIC(15,2))
AS
DECLARE VARIABLE CODRE VARCHAR(13);
DECLARE VARIABLE LEN INTEGER;
DECLARE VARIABLE INIANO DATE;
DECLARE VARIABLE MASCARA VARCHAR(13) = '0000.00.00.00';
BEGIN
    INIANO = DATEADD(-EXTRACT(YEARDAY FROM DTFIM) DAY TO DTFIM);
    FOR SELECT R.FICHA, TRIM(R.CODRE), COALESCE(R.TOTOR, 0),
               (SELECT COALESCE(SUM(E.VAREC), 0) FROM RECEIT E
                 WHERE E.FICHA = R.FICHA AND E.DTLAN >= :DTINI AND E.DTLAN <= :DTFIM),
               (SELECT COALESCE(SUM(E.VAREC), 0) FROM RECEIT E
                 WHERE E.FICHA = R.FICHA AND E.DTLAN >= :INIANO AND E.DTLAN <= :DTFIM)
          FROM RECDIS R
         WHERE R.EXTRA = 'N'
         ORDER BY R.CODRE, R.FICHA
          INTO :FICHA, :CODRE, :ORCADA_INICIAL, :MES, :ATUAL
    DO BEGIN
        LEN = CHAR_LENGTH(COALESCE(CODRE, ''));
        N1 = NULL; N2 = NULL; N3 = NULL; N4 = NULL; N5 = NULL; N6 = NULL; N7 = NULL;
        NOME1 = NULL; NOME2 = NULL; NOME3 = NULL; NOME4 = NULL; NOME5 = NULL;
        NOME6 = NULL; NOME7 = NULL;
        IF (LEN >= 1) THEN N1 = SUBSTRING(CODRE FROM 1 FOR 1);
        IF (LEN >= 2) THEN N2 = SUBSTRING(CODRE FROM 1 FOR 2);
        IF (LEN >= 3) THEN N3 = SUBSTRING(CODRE FROM 1 FOR 3);
        IF (LEN >= 4) THEN N4 = SUBSTRING(CODRE FROM 1 FOR 4);
        IF (LEN >= 7) THEN N5 = SUBSTRING(CODRE FROM 1 FOR 7);
        IF (LEN >= 10) THEN N6 = SUBSTRING(CODRE FROM 1 FOR 10);
        IF (LEN > 10) THEN N7 = CODRE;
        IF (N1 IS NOT NULL) THEN SELECT NOMRE FROM RECTAB
            WHERE CODRE = :N1 || SUBSTRING(:MASCARA FROM 2) INTO :NOME1;
        IF (N2 IS NOT NULL) THEN SELECT NOMRE FROM RECTAB
            WHERE CODRE = :N2 || SUBSTRING(:MASCARA FROM 3) INTO :NOME2;
        IF (N3 IS NOT NULL) THEN SELECT NOMRE FROM RECTAB
            WHERE CODRE = :N3 || SUBSTRING(:MASCARA FROM 4) INTO :NOME3;
        IF (N4 IS NOT NULL) THEN SELECT NOMRE FROM RECTAB
            WHERE CODRE = :N4 || SUBSTRING(:MASCARA FROM 5) INTO :NOME4;
        IF (N5 IS NOT NULL) THEN SELECT NOMRE FROM RECTAB
            WHERE CODRE = :N5 || SUBSTRING(:MASCARA FROM 8) INTO :NOME5;
        IF (N6 IS NOT NULL) THEN SELECT NOMRE FROM RECTAB
            WHERE CODRE = :N6 || SUBSTRING(:MASCARA FROM 11) INTO :NOME6;
        IF (N7 IS NOT NULL) THEN SELECT NOMRE FROM RECTAB WHERE CODRE = :N7 INTO :NOME7;
        ORCADA_ATUAL = ORCADA_INICIAL;
        DIF_MAIS = 0;
        DIF_MENOS = 0;
        IF (ATUAL > ORCADA_ATUAL) THEN DIF_MAIS = ATUAL - ORCADA_ATUAL;
        ELSE DIF_MENOS = ORCADA_ATUAL - ATUAL;
        SUSPEND;
    END
END^

/* Open items of the bank reconciliation at DTFIM, per bank account (cash accounts, ledger
   3111..., are left out), in account order. A movement of ORDCAI is open when it is booked
   up to DTFIM and the bank statement does not show it by then (DTCONC NULL or later).
     GRUPO 0: the balance of the bank statement at DTFIM in SALDO (book balance minus the
              open credits plus the open debits), dated DTFIM;
     GRUPO 1: deposits booked and not yet credited by the bank (CREDI);
     GRUPO 2: debits booked without a cheque and not yet debited by the bank (DEBIT);
     GRUPO 3: cheques issued and not yet debited by the bank (DEBIT).
   Within an account the lines come by GRUPO, date and cheque. An account's movements are
   read through the account (the plans say so), whatever the index statistics hold. The
   balance reading also finds the date of the account's first open line, so the lines are
   read again only from that date on: cheques wait days in the bank, not the whole year. */
CREATE PROCEDURE CONCILIA (DTFIM DATE)
RETURNS (
    CONTA VARCHAR(12),
    GRUPO INTEGER,
    NOME VARCHAR(100),
    DTLAN DATE,
    CHEQN VARCHAR(10),
    CREDI NUMERIC(15,2),
    DEBIT NUMERIC(15,2),
    SALDO NUMERIC(15,2))
AS
DECLARE VARIABLE LIVRO NUMERIC(15,2);
DECLARE VARIABLE ABERTO_C NUMERIC(15,2);
DECLARE VARIABLE ABERTO_D NUMERIC(15,2);
DECLARE VARIABLE VCRED NUMERIC(15,2);
DECLARE VARIABLE VDEB NUMERIC(15,2);
DECLARE VARIABLE PRIMEIRO DATE;
BEGIN
    FOR SELECT C.CONTA FROM DESCON C
         WHERE C.BALCO NOT LIKE '3111%'
         ORDER BY C.CONTA
          INTO :CONTA
    DO BEGIN
        /* PRIMEIRO: the date of the first line the second reading writes (NULL: none). */
        SELECT COALESCE(SUM(O.CREDI), 0) - COALESCE(SUM(O.DEBIT), 0),
               COALESCE(SUM(CASE WHEN O.DTCONC IS NULL OR O.DTCONC > :DTFIM
                                 THEN O.CREDI ELSE 0 END), 0),
               COALESCE(SUM(CASE WHEN O.DTCONC IS NULL OR O.DTCONC > :DTFIM
                                 THEN O.DEBIT ELSE 0 END), 0),
               MIN(CASE WHEN (O.DTCONC IS NULL OR O.DTCONC > :DTFIM)
                             AND (O.CREDI > 0 OR O.DEBIT > 0)
                        THEN O.DTLAN END)
          FROM ORDCAI O
         WHERE O.CONTA = :CONTA AND O.DTLAN <= :DTFIM
          PLAN (O INDEX (IX_ORDCAI_CONTA_DTLAN))
          INTO :LIVRO, :ABERTO_C, :ABERTO_D, :PRIMEIRO;
        GRUPO = 0;
        NOME = 'SALDO DO EXTRATO BANCARIO';
        DTLAN = DTFIM;
        CHEQN = NULL;
        CREDI = 0;
        DEBIT = 0;
        SALDO = LIVRO - ABERTO_C + ABERTO_D;
        SUSPEND;
        FOR SELECT CASE
                     WHEN O.CREDI > 0 THEN 1
                     WHEN COALESCE(TRIM(O.CHEQN), '') = '' THEN 2
                     ELSE 3
                   END AS G,
                   O.NOME, O.DTLAN, O.CHEQN, COALESCE(O.CREDI, 0), COALESCE(O.DEBIT, 0)
              FROM ORDCAI O
             WHERE O.CONTA = :CONTA AND O.DTLAN >= :PRIMEIRO AND O.DTLAN <= :DTFIM
               AND (O.DTCONC IS NULL OR O.DTCONC > :DTFIM)
               AND (O.CREDI > 0 OR O.DEBIT > 0)
             PLAN SORT (O INDEX (IX_ORDCAI_CONTA_DTLAN))
             ORDER BY 1, O.DTLAN, O.CHEQN, O.ORDCRE
              INTO :GRUPO, :NOME, :DTLAN, :CHEQN, :VCRED, :VDEB
        DO BEGIN
            IF (GRUPO = 1) THEN BEGIN CREDI = VCRED; DEBIT = 0; END
            ELSE BEGIN CREDI = 0; DEBIT = VDEB; END
            SALDO = 0;
            SUSPEND;
        END
    END
END^

/* Bank reconciliation of Anexo I at DTFIM, per bank account (cash accounts left out), in
   account order:
     GRUPO 1: the book balance at DTFIM in SALDO (the reconciliation starts from it);
     GRUPO 2: deposits booked and not credited by the bank, in CREDIT;
     GRUPO 3: payments booked (cheques and others) and not debited by the bank, in DEBIT;
     GRUPO 6: the balance of the bank statement in SALDO: book balance - GRUPO 2 + GRUPO 3.
   Within an account the lines come by GRUPO, date and cheque. An account's movements are
   read through the account (the plans say so), whatever the index statistics hold. */
CREATE PROCEDURE CONCILIACAO (DTFIM DATE)
RETURNS (
    CONTA VARCHAR(12),
    GRUPO INTEGER,
    DATA DATE,
    CHEQUE VARCHAR(10),
    CREDIT NUMERIC(15,2),
    DEBIT NUMERIC(15,2),
    SALDO NUMERIC(15,2))
AS
DECLARE VARIABLE LIVRO NUMERIC(15,2);
DECLARE VARIABLE ABERTO_C NUMERIC(15,2);
DECLARE VARIABLE ABERTO_D NUMERIC(15,2);
DECLARE VARIABLE VCRED NUMERIC(15,2);
DECLARE VARIABLE VDEB NUMERIC(15,2);
BEGIN
    FOR SELECT C.CONTA FROM DESCON C
         WHERE C.BALCO NOT LIKE '3111%'
         ORDER BY C.CONTA
          INTO :CONTA
    DO BEGIN
        SELECT COALESCE(SUM(O.CREDI), 0) - COALESCE(SUM(O.DEBIT), 0),
               COALESCE(SUM(CASE WHEN O.DTCONC IS NULL OR O.DTCONC > :DTFIM
                                 THEN O.CREDI ELSE 0 END), 0),
               COALESCE(SUM(CASE WHEN O.DTCONC IS NULL OR O.DTCONC > :DTFIM
                                 THEN O.DEBIT ELSE 0 END), 0)
          FROM ORDCAI O
         WHERE O.CONTA = :CONTA AND O.DTLAN <= :DTFIM
          PLAN (O INDEX (IX_ORDCAI_CONTA_DTLAN))
          INTO :LIVRO, :ABERTO_C, :ABERTO_D;
        GRUPO = 1;
        DATA = DTFIM;
        CHEQUE = NULL;
        CREDIT = 0;
        DEBIT = 0;
        SALDO = LIVRO;
        SUSPEND;
        FOR SELECT CASE WHEN O.CREDI > 0 THEN 2 ELSE 3 END AS G,
                   O.DTLAN, O.CHEQN, COALESCE(O.CREDI, 0), COALESCE(O.DEBIT, 0)
              FROM ORDCAI O
             WHERE O.CONTA = :CONTA AND O.DTLAN <= :DTFIM
               AND (O.DTCONC IS NULL OR O.DTCONC > :DTFIM)
               AND (O.CREDI > 0 OR O.DEBIT > 0)
             PLAN SORT (O INDEX (IX_ORDCAI_CONTA_DTLAN))
             ORDER BY 1, O.DTLAN, O.CHEQN, O.ORDCRE
              INTO :GRUPO, :DATA, :CHEQUE, :VCRED, :VDEB
        DO BEGIN
            IF (GRUPO = 2) THEN BEGIN CREDIT = VCRED; DEBIT = 0; END
            ELSE BEGIN CREDIT = 0; DEBIT = VDEB; END
            SALDO = 0;
            SUSPEND;
        END
        GRUPO = 6;
        DATA = DTFIM;
        CHEQUE = NULL;
        CREDIT = 0;
        DEBIT = 0;
        SALDO = LIVRO - ABERTO_C + ABERTO_D;
        SUSPEND;
    END
END^

/* Commitments still to be paid at DTFIM (restos a pagar when run at the end of the year),
   in commitment-number order. For every commitment (not a reversal) dated up to DTFIM:
   VADEM is its value net of the reversals dated up to DTFIM, APAGAR that value less the
   payments (whole or per parcel) made up to DTFIM. Only commitments with something left to
   pay (APAGAR <> 0) are returned. */
CREATE PROCEDURE CALCULA_APAGAR (DTFIM DATE)
RETURNS (
    PKEMP INTEGER,
    FICHA INTEGER,
    NEMPG INTEGER,
    CATEC VARCHAR(13),
    VADEM NUMERIC(15,2),
    APAGAR NUMERIC(15,2))
AS
BEGIN
    /* One reading of the commitments and one of the parcels, summed per commitment, rather
       than two lookups per commitment (a large city's December has ninety thousand): a
       commitment row brings its value and what was paid on it as a whole; a reversal brings
       its value to the commitment it reverses (CHAVE); a parcel brings what was paid on it.
       A key without a commitment row of its own dated up to DTFIM (a reversal of a later
       commitment, of a reversal, ...) is left out (PROPRIO). Each reading is one pass, so the
       date indexes may serve it or not, whatever the statistics say. */
    FOR SELECT M.CHAVE, MAX(M.FICHA), MAX(M.NEMPG), MAX(M.CATEC), SUM(M.VADEM),
               SUM(M.VADEM) - SUM(M.PAGO)
          FROM (SELECT COALESCE(D.PKEMPA, D.PKEMP) AS CHAVE,
                       CASE WHEN D.PKEMPA IS NULL THEN 1 ELSE 0 END AS PROPRIO,
                       CASE WHEN D.PKEMPA IS NULL THEN D.FICHA END AS FICHA,
                       CASE WHEN D.PKEMPA IS NULL THEN D.NEMPG END AS NEMPG,
                       CASE WHEN D.PKEMPA IS NULL THEN D.CATEC END AS CATEC,
                       D.VADEM,
                       CASE WHEN D.PKEMPA IS NULL AND D.SUBEM = 0 AND D.DTPAG <= :DTFIM
                            THEN COALESCE(D.VAPAG, 0) ELSE 0 END AS PAGO
                  FROM DESPES D
                 WHERE D.DATAE <= :DTFIM AND (D.PKEMPA IS NOT NULL OR D.VADEM > 0)
                UNION ALL
                SELECT S.PKEMP, 0, NULL, NULL, NULL, 0, COALESCE(S.VAPAG, 0)
                  FROM DESSUB S
                 WHERE S.DTPAG <= :DTFIM) M
         GROUP BY M.CHAVE
        HAVING MAX(M.PROPRIO) = 1 AND SUM(M.VADEM) - SUM(M.PAGO) <> 0
         ORDER BY 3, 1
          INTO :PKEMP, :FICHA, :NEMPG, :CATEC, :VADEM, :APAGAR
    DO
        SUSPEND;
END^

SET TERM ; ^
