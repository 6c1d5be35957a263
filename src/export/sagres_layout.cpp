/*
 * Holds the one table of record layouts and the lookups over it. A layout is found by file number,
 * or by a file name read from disk, which must be a layout's name after a non-empty prefix of
 * digits. isNameComponent screens names before they are joined onto a folder path.
 */
#include "export/sagres_layout.h"

namespace mirax::sagres {

const std::vector<RecordLayout> &recordLayouts()
{
    // Built on the first call and kept for the program's life, so the pointers the lookups return
    // stay valid; only file 1 ends its record with nothing, every other entry takes the default CR
    // LF.
    static const std::vector<RecordLayout> layouts = {
        {1, QStringLiteral("Orcamento.txt"), 48, LineEnd::None},
        {2, QStringLiteral("UnidadeOrcamentaria.txt"), 139},
        {3, QStringLiteral("Programas.txt"), 236},
        {4, QStringLiteral("Acao.txt"), 87},
        {5, QStringLiteral("Dotacao.txt"), 62},
        {6, QStringLiteral("ElencoContaContabil.txt"), 442},
        {7, QStringLiteral("CadastroContas.txt"), 107},
        {8, QStringLiteral("RelacionamentoReceitaOrcamentaria.txt"), 124},
        {9, QStringLiteral("RelacionamentoReceitaExtra.txt"), 34},
        {10, QStringLiteral("RelacionamentoDespesaExtra.txt"), 34},
        {11, QStringLiteral("ReceitaPrevista.txt"), 41},
        {12, QStringLiteral("AtualizacaoOrcamentaria.txt"), 72},
        {13, QStringLiteral("Decretos.txt"), 32},
        {14, QStringLiteral("Empenhos.txt"), 623},
        {15, QStringLiteral("Estorno.txt"), 180},
        {16, QStringLiteral("Liquidacao.txt"), 52},
        {17, QStringLiteral("Pagamentos.txt"), 139},
        {18, QStringLiteral("Retecao.txt"), 52},
        {19, QStringLiteral("ReceitaOrcamentaria.txt"), 38},
        {20, QStringLiteral("ReceitaExtra.txt"), 43},
        {21, QStringLiteral("DespesaExtra.txt"), 43},
        {22, QStringLiteral("TransfRecebida.txt"), 35},
        {23, QStringLiteral("TransfConcedida.txt"), 35},
        {24, QStringLiteral("RestosInscritos.txt"), 621},
        {25, QStringLiteral("CancelamentoRestos.txt"), 180},
        {26, QStringLiteral("PagamentosRestos.txt"), 139},
        {27, QStringLiteral("RetencaoRestos.txt"), 52},
        {28, QStringLiteral("ConciliacaoBancaria.txt"), 224},
        {29, QStringLiteral("SaldoInicial.txt"), 40},
        {30, QStringLiteral("SaldoMensal.txt"), 40},
        {31, QStringLiteral("DiarioFinanceiro.txt"), 180},
        {32, QStringLiteral("LancamentoContabil.txt"), 51},
        {42, QStringLiteral("Fornecedores.txt"), 107},
    };
    return layouts;
}

const RecordLayout *recordLayout(int number)
{
    // Linear over the 33 entries; a number outside 1..32 and 42, such as 33, gives nullptr.
    for (const RecordLayout &l : recordLayouts()) {
        if (l.number == number)
            return &l;
    }
    return nullptr;
}

const RecordLayout *layoutOfFileName(QStringView name, QString *prefix)
{
    const RecordLayout *best = nullptr;
    for (const RecordLayout &l : recordLayouts()) {
        // The name must end with the layout's name and have something before it: "Acao.txt" alone
        // matches nothing, "201032008Acao.txt" leaves the head "201032008".
        if (!name.endsWith(l.fileName) || name.size() == l.fileName.size())
            continue;
        const QStringView head = name.left(name.size() - l.fileName.size());
        bool digits = true;
        // Any character outside '0'..'9' in the head rejects this layout.
        for (QChar c : head)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digits && (!best || l.fileName.size() > best->fileName.size()))
            best = &l;
    }
    // The prefix is written only on a match; on nullptr the caller's string is left as it was.
    if (best && prefix)
        *prefix = name.left(name.size() - best->fileName.size()).toString();
    return best;
}

bool isNameComponent(QStringView name)
{
    // ".mirax8-publish-201032008" passes; "..", "a/b", "a\b" and a name holding a tab or DEL fail.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20
            || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

} // namespace mirax::sagres
