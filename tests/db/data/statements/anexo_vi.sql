-- What `mirax8-cli annex VI --month 12 --pdf OUT/annex.pdf` sends on the demo installation, in order (scripts/update-statements).
-- 1
SELECT * FROM CADCLI;
-- 2
SELECT * FROM CADCLI;
-- 3
select desald.ficha, sum(valor) as SuplePosAnt from desald inner join desdis x on x.ficha=desald.ficha where valor>0 and desald.dtlan >= '01.01.2008' and desald.dtlan < '01.12.2008' and  x.vingrupo like CAST('%' AS VARCHAR(1))  group by desald.ficha  order by desald.ficha ;
-- 4
select desald.ficha, sum(valor) as SupleNegAnt from desald inner join desdis x on x.ficha=desald.ficha where valor<0 and desald.dtlan >= '01.01.2008' and desald.dtlan < '01.12.2008' and  x.vingrupo like CAST('%' AS VARCHAR(1))  group by desald.ficha  order by desald.ficha ;
-- 5
select desald.ficha, sum(valor) as SuplePosMes from desald inner join desdis x on x.ficha=desald.ficha  where valor>0 and desald.dtlan >= '01.12.2008' and desald.dtlan <= '31.12.2008' and  x.vingrupo like CAST('%' AS VARCHAR(1))  group by desald.ficha  order by desald.ficha ;
-- 6
select desald.ficha, sum(valor) as SupleNegMes from desald inner join desdis x on x.ficha=desald.ficha where valor<0 and desald.dtlan >= '01.12.2008' and desald.dtlan <= '31.12.2008' and  x.vingrupo like CAST('%' AS VARCHAR(1))  group by desald.ficha  order by desald.ficha ;
-- 7
select despes.ficha, sum(iif(despes.datae >= '01.12.2008' and despes.vadem>0, despes.vadem, null)) as EmpMes, sum(iif(despes.vadem>0, despes.vadem, null)) as EmpAcu, sum(iif(despes.datae >= '01.12.2008' and despes.vadem<0, despes.vadem, null)) as EmpAnuMes, sum(iif(despes.vadem<0, despes.vadem, null)) as EmpAnuAcu from despes inner join desdis x on x.ficha = despes.ficha where despes.datae+0 >= '01.01.2008' and despes.datae+0 <= '31.12.2008' and despes.vadem<>0 and  x.vingrupo like CAST('%' AS VARCHAR(1))  group by despes.ficha;
-- 8
select despes.ficha, sum(iif(despes.dtpag >= '01.12.2008', despes.vapag, null)) as EmpPagMes, sum(despes.vapag) as EmpPagAcu from despes inner join desdis x on x.ficha=despes.ficha where despes.dtpag+0 >= '01.01.2008' and despes.dtpag+0 <= '31.12.2008' and despes.subem=0 and x.orgao<>'99' and  x.vingrupo like CAST('%' AS VARCHAR(1))  group by despes.ficha ;
-- 9
select despes.ficha, sum(iif(dessub.dtpag >= '01.12.2008', dessub.vapag, null)) as SubPagMes, sum(dessub.vapag) as SubPagAcu from dessub left join despes on despes.pkemp=dessub.pkemp left join desdis x on despes.ficha=x.ficha where dessub.dtpag >= '01.01.2008' and dessub.dtpag <= '31.12.2008' and x.orgao<>'99' and  x.vingrupo like CAST('%' AS VARCHAR(1))  group by despes.ficha;
-- 10
select x.codlo, x.poder, tp.nome nomepoder, x.poder||x.orgao orgao, tg.nome nomeorgao, tu.nome nomeunidade, x.funcao, x.projativ, x.ficha, x.cfpro, x.subfuncao, x.programa, x.catec, x.dotac from desdis x inner join tabpoder tp on tp.poder = x.poder inner join taborgao tg on tg.orgao = x.orgao and tg.poder = x.poder inner join tabunidade tu on tu.codlo = x.codlo where (x.cfpro is not null) and  x.vingrupo like CAST('%' AS VARCHAR(1))  order by x.codlo, x.cfpro, x.catec, x.ficha ;
