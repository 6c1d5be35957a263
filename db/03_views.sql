/*
 * Views of the expenditure cycle.
 */

/* Payments per commitment: a commitment without sub-commitments (SUBEM = 0) is paid as a
   whole on DTPAG; a commitment with sub-commitments is paid parcel by parcel (DESSUB). A
   cancelled payment shows as a negative VAPAG. In payment-date order. */
CREATE VIEW VIEWVAPAG (PKEMP, FICHA, VAPAG, DTPAG, VINGRUPO, VINCODIGO) AS
SELECT D.PKEMP, D.FICHA, D.VAPAG, D.DTPAG, D.VINGRUPO, D.VINCODIGO
  FROM DESPES D
 WHERE D.SUBEM = 0 AND D.DTPAG IS NOT NULL AND D.VAPAG <> 0
UNION ALL
SELECT D.PKEMP, D.FICHA, S.VAPAG, S.DTPAG, D.VINGRUPO, D.VINCODIGO
  FROM DESSUB S
 INNER JOIN DESPES D ON D.PKEMP = S.PKEMP
 WHERE S.DTPAG IS NOT NULL AND S.VAPAG <> 0
ORDER BY 4, 1;

/* Liquidations: the whole commitment on its DTLIQ when it has no sub-commitments, otherwise
   each parcel on its own DTLIQ. A reversal that carries a liquidation date shows as a
   negative liquidation. In liquidation-date order. */
CREATE VIEW VIEWLIQ (PKEMP, DATAE, VADEM) AS
SELECT D.PKEMP, D.DTLIQ, D.VADEM
  FROM DESPES D
 WHERE D.SUBEM = 0 AND D.DTLIQ IS NOT NULL
UNION ALL
SELECT S.PKEMP, S.DTLIQ, S.VADEM
  FROM DESSUB S
 WHERE S.DTLIQ IS NOT NULL
ORDER BY 2, 1;
