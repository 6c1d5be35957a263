/*
 * Supplies the fixed catalogues a demo installation is built from: organs, fund groups and codes,
 * the chart of accounts, budget units with their lines, programmes, actions, revenue codes, bank
 * accounts and the pieces of supplier names. Each function builds and returns a new vector on
 * every call and shares no state with the others, so they can be called in any order. The tables
 * refer to one another by code. Budget unit lines name programme and action codes and fund
 * group/code pairs listed here, and bank accounts name chart accounts and fund pairs.
 */
#include "db/demo_catalogue.h"

namespace mirax::db {

// Each row holds a one-character first field ("1" or "2"), a two-digit code and the organ's name.
// Unit codes in demoBudgetUnits begin with these two fields: 101001 starts with "1" and "01", and
// 204002 starts with "2" and "04".
std::vector<std::tuple<QString, QString, QString>> demoOrgans()
{
    return {
        {"1", "01", "CÂMARA MUNICIPAL"},
        {"2", "02", "GABINETE DO PREFEITO"},
        {"2", "03", "SECRETARIA DE ADMINISTRAÇÃO E FINANÇAS"},
        {"2", "04", "SECRETARIA DE EDUCAÇÃO"},
        {"2", "05", "SECRETARIA DE SAÚDE"},
        {"2", "06", "SECRETARIA DE OBRAS E URBANISMO"},
        {"2", "07", "SECRETARIA DE ASSISTÊNCIA SOCIAL"},
        {"2", "08", "SECRETARIA DE AGRICULTURA"},
        {"2", "09", "SECRETARIA DE CULTURA, ESPORTE E LAZER"},
    };
}

// Three-digit fund group codes and titles. Each group code is the first field of the demoFundCodes
// rows in that group.
std::vector<std::pair<QString, QString>> demoFundGroups()
{
    return {{"001", "RECURSOS ORDINÁRIOS"}, {"002", "RECURSOS DA EDUCAÇÃO"},
        {"003", "RECURSOS DA SAÚDE"}, {"004", "CONVÊNIOS"}, {"005", "OUTROS VINCULADOS"}};
}

// Each row holds the fund group, the code within that group, a title and a two-digit code. The
// two-digit code is empty on the last row. A fund is identified by its group and code together, so
// "001" appears as the code in four groups.
std::vector<std::tuple<QString, QString, QString, QString>> demoFundCodes()
{
    return {
        {"001", "001", "RECURSOS PRÓPRIOS", "01"},
        {"001", "002", "COTA-PARTE DO FPM", "02"},
        {"002", "001", "MANUTENÇÃO DO ENSINO (MDE)", "01"},
        {"002", "002", "FUNDEB - MAGISTÉRIO 60%", "05"},
        {"002", "003", "FUNDEB - OUTRAS DESPESAS 40%", "06"},
        {"003", "001", "SAÚDE - RECURSOS PRÓPRIOS 15%", "01"},
        {"003", "002", "SUS - TRANSFERÊNCIAS FUNDO A FUNDO", "09"},
        {"004", "001", "CONVÊNIO ESTRADAS VICINAIS", "10"},
        {"005", "001", "OUTROS RECURSOS VINCULADOS", ""},
    };
}

// Each row holds a six-digit account code, a title, a nature ("D" or "C"), and two explanatory
// texts, which are often empty. Codes ending in 0000 or 000 are the upper levels. The accounts
// that addDemoAnalytic posts to (351101, 361101, 411101, 421101 and 491101) and those the bank
// accounts point to (311101, 311201 and 312101) all appear here.
std::vector<DemoPlanAccount> demoChartOfAccounts()
{
    return {
        {"100000", "SISTEMA ORÇAMENTÁRIO", "D", "", ""},
        {"110000", "RECEITA ORÇAMENTÁRIA", "D", "", ""},
        {"111101", "RECEITA PREVISTA", "D", "Registra a receita prevista na Lei Orçamentária.",
            "Debitada pela previsão; creditada no encerramento."},
        {"112101", "RECEITA REALIZADA", "C", "Registra a receita arrecadada no exercício.",
            "Creditada pela arrecadação."},
        {"120000", "DESPESA ORÇAMENTÁRIA", "C", "", ""},
        {"121101", "CRÉDITO DISPONÍVEL", "C", "Registra o crédito orçamentário disponível.",
            "Debitada pelo empenho."},
        {"122101", "CRÉDITO EMPENHADO", "D", "Registra a despesa empenhada.",
            "Debitada pelo empenho; creditada pela anulação."},
        {"250000", "COMPENSAÇÃO", "D", "", ""},
        {"251101", "CONTRATOS EM EXECUÇÃO", "D", "", ""},
        {"300000", "SISTEMA FINANCEIRO", "D", "", ""},
        {"311101", "CAIXA", "D", "Registra o numerário em tesouraria.",
            "Debitada pelas entradas; creditada pelas saídas."},
        {"311201", "BANCOS CONTA MOVIMENTO", "D",
            "Registra os depósitos bancários de livre movimentação.",
            "Debitada pelos depósitos; creditada pelos pagamentos."},
        {"312101", "BANCOS CONTAS VINCULADAS", "D", "Registra os depósitos vinculados.",
            "Debitada pelos depósitos; creditada pelos pagamentos."},
        {"321101", "RESTOS A PAGAR PROCESSADOS", "C", "Registra os restos a pagar processados.",
            "Creditada pela inscrição; debitada pelo pagamento."},
        {"321102", "RESTOS A PAGAR NÃO PROCESSADOS", "C",
            "Registra os restos a pagar não processados.",
            "Creditada pela inscrição; debitada pelo pagamento."},
        {"322101", "CREDORES DO EXERCÍCIO", "C", "Registra as obrigações liquidadas a pagar.",
            "Creditada pela liquidação; debitada pelo pagamento."},
        {"323101", "INSS RETIDO", "C", "Consignações ao INSS.",
            "Creditada pela retenção; debitada pelo recolhimento."},
        {"323102", "ISS RETIDO", "C", "", ""},
        {"323103", "IMPOSTO DE RENDA RETIDO", "C", "", ""},
        {"323201", "DEPÓSITOS E CAUÇÕES", "C", "", ""},
        {"323601", "TRANSFERÊNCIAS RECEBIDAS", "C", "", ""},
        {"323701", "TRANSFERÊNCIAS CONCEDIDAS", "D", "", ""},
        {"351101", "ATIVO FINANCEIRO LÍQUIDO", "D", "", ""},
        {"361101", "PASSIVO FINANCEIRO LÍQUIDO", "C", "", ""},
        {"391101", "RESULTADO FINANCEIRO", "C", "", ""},
        {"400000", "SISTEMA DE RESULTADO", "C", "", ""},
        {"411101", "RECEITAS CORRENTES", "C", "", ""},
        {"412101", "RECEITAS DE CAPITAL", "C", "", ""},
        {"421101", "DESPESAS CORRENTES", "D", "", ""},
        {"422101", "DESPESAS DE CAPITAL", "D", "", ""},
        {"451101", "RESULTADO POSITIVO", "D", "", ""},
        {"461101", "RESULTADO NEGATIVO", "C", "", ""},
        {"491101", "RESULTADO DO EXERCÍCIO", "C", "", ""},
        // Deliberate faults of the chart: a title too short, a nature missing, a system 9.
        {"421201", "DESP", "D", "", ""},
        {"251201", "GARANTIAS RECEBIDAS", "", "", ""},
        {"911101", "CONTROLE DE CONVÊNIOS", "D", "", ""},
    };
}

// Each unit holds a six-digit code, a name (empty for 203002), a number from 1 to 3 and its budget
// lines. The number is 2 for the council, 3 for the health fund and 1 for the rest, the same
// values that head the bank account rows. In each line, the third field is a demoProgrammes code,
// the fourth a demoActions code, the sixth and seventh a fund group and code pair, and the last a
// list of expenditure element codes.
std::vector<DemoUnit> demoBudgetUnits()
{
    using L = DemoUnit::Line;
    // Shared element lists: adm for running costs and proj for works. Several units reuse them, so
    // changing one changes every line built from it.
    const std::vector<QString> adm {"3.1.90.11.00", "3.1.90.13.00", "3.3.90.30.00", "3.3.90.14.00",
        "3.3.90.36.00", "3.3.90.39.00"};
    const std::vector<QString> proj {"4.4.90.51.00", "4.4.90.52.00", "3.3.90.39.00"};
    // The fifth line field is empty except in the FUNDEB unit. There "FM" always comes with fund
    // 002/002 and "FO" with 002/003. Action 2007 appears in both education units, each time with a
    // different fund.
    return {
        {"101001", "CÂMARA MUNICIPAL DE SÃO JOÃO DO PIAUÍ", 2,
            {L {"01", "031", "0001", "2001", "", "001", "001", adm},
                L {"01", "031", "0001", "1001", "", "001", "001", proj}}},
        {"202001", "GABINETE DO PREFEITO", 1,
            {L {"04", "122", "0002", "2002", "", "001", "001", adm}}},
        {"203001", "SECRETARIA MUNICIPAL DE ADMINISTRAÇÃO E FINANÇAS", 1,
            {L {"04", "122", "0002", "2003", "", "001", "002", adm},
                L {"04", "123", "0003", "2004", "", "001", "001", {"3.3.90.39.00", "4.4.90.52.00"}},
                L {"04", "122", "0099", "2099", "", "001", "001", {"3.3.90.30.00"}}}},
        {"203002", "", 1,
            {L {"28", "843", "0004", "0001", "", "001", "002", {"3.2.90.21.00", "4.6.90.71.00"}}}},
        {"204001", "SECRETARIA MUNICIPAL DE EDUCAÇÃO", 1,
            {L {"12", "361", "0005", "2005", "", "002", "001", adm},
                L {"12", "361", "0005", "1002", "", "002", "001", proj},
                L {"12", "365", "0006", "2006", "", "002", "001", {"3.1.90.11.00", "3.3.90.30.00"}},
                L {"12", "366", "0007", "2007", "", "002", "001", {"3.3.90.36.00", "3.3.90.30.00"}},
                L {"12", "306", "0008", "2008", "", "002", "001",
                    {"3.3.90.30.00", "3.3.90.39.00"}}}},
        {"204002", "FUNDO DE MANUTENÇÃO DA EDUCAÇÃO BÁSICA - FUNDEB", 1,
            {L {"12", "361", "0005", "2009", "FM", "002", "002",
                 {"3.1.90.11.00", "3.1.90.13.00", "3.1.90.04.00"}},
                L {"12", "361", "0005", "2010", "FO", "002", "003",
                    {"3.3.90.30.00", "3.3.90.39.00", "4.4.90.52.00", "3.3.90.36.00"}},
                L {"12", "365", "0006", "2011", "FM", "002", "002",
                    {"3.1.90.11.00", "3.1.90.13.00"}},
                L {"12", "366", "0007", "2007", "FO", "002", "003", {"3.3.90.30.00"}}}},
        {"205001", "FUNDO MUNICIPAL DE SAÚDE", 3,
            {L {"10", "301", "0009", "2012", "", "003", "002", adm},
                L {"10", "302", "0010", "2013", "", "003", "001",
                    {"3.1.90.11.00", "3.3.90.30.00", "3.3.90.39.00"}},
                L {"10", "305", "0011", "2014", "", "003", "002",
                    {"3.3.90.30.00", "3.3.90.36.00"}}}},
        {"206001", "SECRETARIA DE OBRAS E URBANISMO", 1,
            {L {"15", "451", "0012", "1003", "", "001", "002", proj},
                L {"15", "452", "0012", "2015", "", "001", "001", {"3.3.90.39.00", "3.3.90.30.00"}},
                L {"26", "782", "0013", "1004", "", "004", "001", {"4.4.90.51.00"}}}},
        {"207001", "SECRETARIA DE ASSISTÊNCIA SOCIAL", 1,
            {L {"08", "244", "0014", "2016", "", "005", "001",
                {"3.3.90.30.00", "3.3.90.32.00", "3.1.90.11.00"}}}},
        {"208001", "SECRETARIA DE AGRICULTURA E ABASTECIMENTO", 1,
            {L {"20", "606", "0015", "2017", "", "001", "001", {"3.3.90.30.00"}},
                L {"20", "606", "0016", "2018", "", "001", "001", {"3.3.90.39.00"}}}},
        {"209001", "SECRETARIA DE CULTURA, ESPORTE E LAZER", 1,
            {L {"13", "392", "0017", "2019", "", "001", "001", {"3.3.90.39.00", "3.3.90.36.00"}},
                L {"27", "812", "0018", "1005", "", "001", "001", {"4.4.90.51.00"}}}},
        {"210001", "SECRETARIA DE MEIO AMBIENTE", 1,
            {L {"18", "541", "0019", "2020", "", "001", "001", {"3.3.90.30.00"}}}},
        {"211001", "PROCURADORIA GERAL DO MUNICÍPIO", 1,
            {L {"03", "092", "0002", "2021", "", "001", "001", {"3.3.90.39.00"}}}},
    };
}

// Four-digit programme codes and titles, which budget lines reference by code. 0016 carries a very
// long title and 0099 an empty one.
std::vector<std::pair<QString, QString>> demoProgrammes()
{
    return {
        {"0001", "PROCESSO LEGISLATIVO"},
        {"0002", "GESTÃO ADMINISTRATIVA"},
        {"0003", "GESTÃO FINANCEIRA E TRIBUTÁRIA"},
        {"0004", "ENCARGOS ESPECIAIS"},
        {"0005", "ENSINO FUNDAMENTAL DE QUALIDADE"},
        {"0006", "EDUCAÇÃO INFANTIL"},
        {"0007", "EDUCAÇÃO DE JOVENS E ADULTOS"},
        {"0008", "ALIMENTAÇÃO ESCOLAR"},
        {"0009", "ATENÇÃO BÁSICA À SAÚDE"},
        {"0010", "ASSISTÊNCIA HOSPITALAR E AMBULATORIAL"},
        {"0011", "VIGILÂNCIA EPIDEMIOLÓGICA E SANITÁRIA"},
        {"0012", "CIDADE LIMPA E URBANIZADA"},
        {"0013", "ESTRADAS VICINAIS"},
        {"0014", "PROTEÇÃO SOCIAL BÁSICA"},
        {"0015", "APOIO AO PEQUENO PRODUTOR RURAL"},
        {"0016",
            "PROGRAMA DE DESENVOLVIMENTO SUSTENTÁVEL DA AGRICULTURA FAMILIAR, DA PESCA "
            "ARTESANAL E DO EXTRATIVISMO NO SEMIÁRIDO"},
        {"0017", "CULTURA PARA TODOS"},
        {"0018", "ESPORTE E LAZER"},
        {"0019", "PRESERVAÇÃO AMBIENTAL"},
        {"0099", ""},
    };
}

// Four-digit action codes and titles. Codes in the 1000s here name works and acquisitions, codes
// in the 2000s running activities, and 0001 the debt charges. 2099 has an empty title and is used
// by one line of unit 203001.
std::vector<std::pair<QString, QString>> demoActions()
{
    return {
        {"0001", "AMORTIZAÇÃO E ENCARGOS DA DÍVIDA"},
        {"1001", "REFORMA E AMPLIAÇÃO DO PRÉDIO DA CÂMARA"},
        {"1002", "CONSTRUÇÃO E AMPLIAÇÃO DE ESCOLAS"},
        {"1003", "PAVIMENTAÇÃO DE RUAS E AVENIDAS"},
        {"1004", "RECUPERAÇÃO DE ESTRADAS VICINAIS"},
        {"1005", "CONSTRUÇÃO DE QUADRAS POLIESPORTIVAS"},
        {"2001", "MANUTENÇÃO DAS ATIVIDADES LEGISLATIVAS"},
        {"2002", "MANUTENÇÃO DO GABINETE DO PREFEITO"},
        {"2003", "MANUTENÇÃO DA SECRETARIA DE ADMINISTRAÇÃO"},
        {"2004", "MODERNIZAÇÃO DA ADMINISTRAÇÃO TRIBUTÁRIA"},
        {"2005", "MANUTENÇÃO DO ENSINO FUNDAMENTAL"},
        {"2006", "MANUTENÇÃO DAS CRECHES E PRÉ-ESCOLAS"},
        {"2007", "ALFABETIZAÇÃO DE JOVENS E ADULTOS"},
        {"2008", "MERENDA ESCOLAR"},
        {"2009", "REMUNERAÇÃO DO MAGISTÉRIO - FUNDEB 60%"},
        {"2010", "MANUTENÇÃO DO ENSINO FUNDAMENTAL - FUNDEB 40%"},
        {"2011", "REMUNERAÇÃO DO MAGISTÉRIO DA EDUCAÇÃO INFANTIL"},
        {"2012", "MANUTENÇÃO DO PROGRAMA SAÚDE DA FAMÍLIA"},
        {"2013", "MANUTENÇÃO DO HOSPITAL MUNICIPAL"},
        {"2014", "COMBATE ÀS ENDEMIAS"},
        {"2015", "LIMPEZA PÚBLICA"},
        {"2016", "MANUTENÇÃO DO CRAS"},
        {"2017", "DISTRIBUIÇÃO DE SEMENTES"},
        {"2018", "ASSISTÊNCIA TÉCNICA RURAL"},
        {"2019", "FESTEJOS POPULARES E JUNINOS"},
        {"2020", "ARBORIZAÇÃO URBANA"},
        {"2021", "MANUTENÇÃO DA PROCURADORIA"},
        {"2099", ""},
    };
}

// Revenue codes in the form dddd.dd.dd.dd with titles. Each code's parent is the same code with
// its lowest non-zero part cleared: 1721.01.02.00 sits under 1721.01.00.00, which sits under
// 1721.00.00.00. The 9xxx codes are the deductions for FUNDEB. The 0100 consignation codes come
// last, out of numeric order.
std::vector<std::pair<QString, QString>> demoRevenueCodes()
{
    return {
        {"1000.00.00.00", "RECEITAS CORRENTES"},
        {"1100.00.00.00", "RECEITA TRIBUTÁRIA"},
        {"1110.00.00.00", "IMPOSTOS"},
        {"1112.00.00.00", "IMPOSTOS SOBRE O PATRIMÔNIO E A RENDA"},
        {"1112.02.00.00", "IMPOSTO SOBRE A PROPRIEDADE PREDIAL E TERRITORIAL URBANA"},
        {"1112.04.00.00", "IMPOSTO DE RENDA RETIDO NAS FONTES"},
        {"1112.04.31.00", "IRRF SOBRE RENDIMENTOS DO TRABALHO"},
        {"1113.00.00.00", "IMPOSTOS SOBRE A PRODUÇÃO E A CIRCULAÇÃO"},
        {"1113.05.00.00", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA"},
        {"1120.00.00.00", "TAXAS"},
        {"1121.00.00.00", "TAXAS PELO EXERCÍCIO DO PODER DE POLÍCIA"},
        {"1121.25.00.00", "TAXA DE LICENÇA PARA FUNCIONAMENTO"},
        {"1200.00.00.00", "RECEITA DE CONTRIBUIÇÕES"},
        {"1210.00.00.00", "CONTRIBUIÇÕES SOCIAIS"},
        {"1210.29.00.00", "CONTRIBUIÇÃO DO SERVIDOR AO REGIME PRÓPRIO"},
        {"1300.00.00.00", "RECEITA PATRIMONIAL"},
        {"1320.00.00.00", "RECEITAS DE VALORES MOBILIÁRIOS"},
        {"1325.00.00.00", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS"},
        {"1700.00.00.00", "TRANSFERÊNCIAS CORRENTES"},
        {"1720.00.00.00", "TRANSFERÊNCIAS INTERGOVERNAMENTAIS"},
        {"1721.00.00.00", "TRANSFERÊNCIAS DA UNIÃO"},
        {"1721.01.00.00", "PARTICIPAÇÃO NA RECEITA DA UNIÃO"},
        {"1721.01.02.00", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS"},
        {"1721.33.00.00", "TRANSFERÊNCIAS DO SUS"},
        {"1722.00.00.00", "TRANSFERÊNCIAS DOS ESTADOS"},
        {"1722.01.00.00", "PARTICIPAÇÃO NA RECEITA DOS ESTADOS"},
        {"1722.01.01.00", "COTA-PARTE DO ICMS"},
        {"1724.00.00.00", "TRANSFERÊNCIAS MULTIGOVERNAMENTAIS"},
        {"1724.01.00.00", "TRANSFERÊNCIAS DE RECURSOS DO FUNDEB"},
        {"1900.00.00.00", "OUTRAS RECEITAS CORRENTES"},
        {"1990.00.00.00", "RECEITAS DIVERSAS"},
        {"1990.98.00.00", "DESCONTOS OBTIDOS"},
        {"2000.00.00.00", "RECEITAS DE CAPITAL"},
        {"2400.00.00.00", "TRANSFERÊNCIAS DE CAPITAL"},
        {"2470.00.00.00", "TRANSFERÊNCIAS DE CONVÊNIOS"},
        {"2471.00.00.00", "CONVÊNIOS DA UNIÃO"},
        {"7000.00.00.00", "RECEITAS CORRENTES INTRA-ORÇAMENTÁRIAS"},
        {"7200.00.00.00", "CONTRIBUIÇÕES INTRA-ORÇAMENTÁRIAS"},
        {"7210.00.00.00", "CONTRIBUIÇÕES SOCIAIS INTRA-ORÇAMENTÁRIAS"},
        {"7210.29.00.00", "CONTRIBUIÇÃO PATRONAL AO REGIME PRÓPRIO"},
        {"9000.00.00.00", "DEDUÇÕES DA RECEITA"},
        {"9700.00.00.00", "DEDUÇÕES PARA FORMAÇÃO DO FUNDEB"},
        {"9720.00.00.00", "DEDUÇÕES DE TRANSFERÊNCIAS"},
        {"9721.00.00.00", "DEDUÇÕES DE TRANSFERÊNCIAS DA UNIÃO"},
        {"9721.01.00.00", "DEDUÇÃO DA PARTICIPAÇÃO NA RECEITA DA UNIÃO"},
        {"9721.01.02.00", "DEDUÇÃO DA COTA-PARTE DO FPM PARA O FUNDEB"},
        {"9722.00.00.00", "DEDUÇÕES DE TRANSFERÊNCIAS DOS ESTADOS"},
        {"9722.01.00.00", "DEDUÇÃO DA PARTICIPAÇÃO NA RECEITA DOS ESTADOS"},
        {"9722.01.01.00", "DEDUÇÃO DA COTA-PARTE DO ICMS PARA O FUNDEB"},
        {"0100.01.00.00", "CONSIGNAÇÕES - INSS"},
        {"0100.02.00.00", "CONSIGNAÇÕES - ISS"},
        {"0100.03.00.00", "CONSIGNAÇÕES - IMPOSTO DE RENDA"},
        {"0100.04.00.00", "DEPÓSITOS E CAUÇÕES"},
        {"0100.05.00.00", "TRANSFERÊNCIA FINANCEIRA RECEBIDA"},
    };
}

// Eighteen rows: 11 for entity 1, 3 for entity 2 and 4 for entity 3. Each row holds the entity
// number, a bank code ("000" for cash, with an empty agency), an agency, a name, the chart account
// it moves, a two-letter kind, a fund group and code, and an integer amount. Every "000" row uses
// 311101 and kind "CX".
std::vector<DemoBankAccount> demoBankAccounts()
{
    return {
        {1, "000", "", "CAIXA PREFEITURA", "311101", "CX", "001", "001", 3500},
        {1, "001", "1234-5", "BB MOVIMENTO", "311201", "MO", "001", "001", 280000},
        {1, "001", "1234-5", "BB FPM", "311201", "MO", "001", "002", 150000},
        {1, "104", "0789", "CEF ICMS", "311201", "MO", "001", "002", 90000},
        {1, "001", "1234-5", "BB FUNDEB 60%", "312101", "FU", "002", "002", 120000},
        {1, "001", "1234-5", "BB FUNDEB 40%", "312101", "FA", "002", "003", 60000},
        {1, "001", "1234-5", "BB MDE", "312101", "VI", "002", "001", 45000},
        {1, "104", "0789", "CEF CONVÊNIO", "312101", "VI", "004", "001", 20000},
        {1, "237", "", "BRADESCO ARRECAD", "311201", "MO", "001", "001", 15000},
        {1, "001", "1234-5", "BB", "311201", "MO", "005", "001", 5000},
        {1, "104", "0789", "CEF APLICAÇÃO", "312101", "AP", "001", "001", 250000},
        {2, "000", "", "CAIXA CÂMARA", "311101", "CX", "001", "001", 800},
        {2, "001", "1234-5", "BB CÂMARA MOV", "311201", "MO", "001", "001", 40000},
        {2, "104", "0789", "CEF CÂMARA", "311201", "MO", "001", "001", 10000},
        {3, "000", "", "CAIXA FMS", "311101", "CX", "003", "001", 1200},
        {3, "001", "1234-5", "BB FMS SUS", "312101", "VI", "003", "002", 110000},
        {3, "001", "1234-5", "BB FMS PAB", "312101", "VI", "003", "002", 35000},
        {3, "104", "0789", "CEF FMS PRÓPRIO", "311201", "MO", "003", "001", 25000},
    };
}

// Three lists of twelve entries each: first names, surnames and firm names. The caller combines
// them, so the order and length of each list shape the names it produces.
DemoNames demoSupplierNames()
{
    DemoNames n;
    n.first = {"José", "Maria", "Antônio", "Francisca", "João", "Raimunda", "Luís", "Conceição",
        "Sebastião", "Iracema", "Cícero", "Antônia"};
    n.last = {"da Silva", "de Sousa", "Araújo", "Gonçalves", "Rodrigues", "Carvalho", "Nogueira",
        "Brandão", "de Moura", "Lustosa", "Castelo Branco", "Damasceno"};
    n.firms = {"COMERCIAL SÃO JOSÉ", "DISTRIBUIDORA PIAUÍ", "CONSTRUTORA SERRA DA CAPIVARA",
        "POSTO CANINDÉ", "GRÁFICA TERESINA", "FARMÁCIA POPULAR DO SERTÃO", "AUTO PEÇAS SÃO JOÃO",
        "PANIFICADORA AÇAÍ", "INFORMÁTICA CONEXÃO", "TRANSPORTES CARNAÚBA", "MADEIREIRA JATOBÁ",
        "ELETRO NORDESTE"};
    return n;
}

} // namespace mirax::db
