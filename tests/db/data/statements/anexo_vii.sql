-- What `mirax8-cli annex VII --month 12 --pdf OUT/annex.pdf` sends on the demo installation, in order (scripts/update-statements).
-- 1
SELECT * FROM CADCLI;
-- 2
SELECT * FROM CADCLI;
-- 3
select coalesce(sum(o.credi),0)-coalesce(sum(o.debit),0) as saldo from ordcai o inner join descon c on c.conta=o.conta where o.dtlan<'01.12.2008' and c.vingrupo like CAST('%' AS VARCHAR(1)) ;
-- 4
select  o.DtLan,o.NTRANSF, o.Ordcre as Ordem, c.Banco as Bco, o.Conta, o.Cheqn,        o.Nome as Historico, o.Credi as Debito, o.Debit as Credito from ordcai o inner join descon c on c.conta=o.conta where o.dtlan>='01.12.2008' and       o.dtlan<='31.12.2008' and c.vingrupo like CAST('%' AS VARCHAR(1))  ORDER BY 1,2,3,8;
