/*
 * Builds the fixed Portuguese texts that tell the user which setting or table relationship must be
 * filled in before a SAGRES step can go on. Each call returns the menu path the user should
 * follow.
 */
#include "export/setup_messages.h"

namespace mirax::sagres {

QString missingDespesaExtraText()
{
    // Lines are split with carriage returns, and a doubled one leaves a blank line before the menu
    // path. The path's levels are indented with spaces and '>' marks.
    return QStringLiteral("Antes de Relacionar as Despesa-Extra Orçamentárias\"\r"
                          "Informe a Despesa Usada para Transferência da Câmara\r\r"
                          "Para isso Utilize o Menu:\r"
                          "   >Parâmetros de Configuração\r"
                          "   >    >Parâmetros de Transferência (SAGRES)");
}

QString missingManagingUnitText()
{
    // Adjacent literals are joined into one string, so the quoted entity name carries on the same
    // line.
    return QStringLiteral("Antes de Gerar os Arquivos Certifique-se que os Relacionamentos da "
                          "\"Unidade Gestora\"\r"
                          "Estão Corretos e de Acordo Com os Códigos do S A G R E S!\r\r"
                          "Para isso Utilize o Menu:\r"
                          "   >Relacionamento das Tabelas\r"
                          "   >    >Relacionamento das Entidades Contábeis (ORBE - SAGRES)");
}

QString missingReceitaExtraText()
{
    return QStringLiteral("Antes de Relacionar as Receitas-Extra Orçamentárias\"\r"
                          "Informe a Receita Usada para Transferência da Câmara\r\r"
                          "Para isso Utilize o Menu:\r"
                          "   >Parâmetros de Configuração\r"
                          "   >    >Parâmetros de Transferência (SAGRES)");
}

} // namespace mirax::sagres
