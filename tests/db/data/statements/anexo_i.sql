-- What `mirax8-cli annex I --month 12 --pdf OUT/annex.pdf` sends on the demo installation, in order (scripts/update-statements).
-- 1
SELECT * FROM CADCLI;
-- 2
SELECT * FROM CADCLI;
-- 3
SELECT BC.BANCO, BC.NOME, CC.* FROM CONCILIACAO('31.12.2008') CC INNER JOIN DESCON DC ON DC.CONTA = CC.CONTA INNER JOIN BANCOS BC ON DC.BANCO = BC.BANCO  where DC.VINGRUPO like CAST('%' AS VARCHAR(1))  ORDER BY CC.CONTA, CC.GRUPO, CC.DATA, CC.CHEQUE;
