/*
 * Holds the two fixed tables that the annex page and the command line work from. One lists the
 * annexes this program builds, each with its options and optional prepare step; the other holds
 * the 18 catalogue rows with their kind and messages. Both live in function-local statics, built
 * on the first call and returned by reference, so pointers such as those findAnnex returns stay
 * valid. A row counts as built only when its kind is Dialog or PrintNow and builtAnnexes holds an
 * entry with the same numeral, and that decides its icon. It also keeps a dialog's own month in
 * AnnexOptions and supplies the catalogue's fixed message texts.
 */
#include "annexes/annex_catalogue.h"

#include "annexes/anexo_i.h"
#include "annexes/anexo_ii.h"
#include "annexes/anexo_iii.h"
#include "annexes/anexo_iv.h"
#include "annexes/anexo_ix.h"
#include "annexes/anexo_v.h"
#include "annexes/anexo_vi.h"
#include "annexes/anexo_vii.h"
#include "annexes/anexo_viii.h"
#include "annexes/anexo_x.h"
#include "annexes/anexo_xi.h"
#include "annexes/anexo_xiii.h"
#include "annexes/anexo_xvi.h"

namespace mirax::annexes {

// Builds an output that carries only a message. Report and sheet stay default, and the set
// noReport makes the window and the CLI show the message instead of pages.
AnnexOutput AnnexOutput::nothing(const QString &title, const QString &text, MessageIcon icon)
{
    AnnexOutput out;
    out.noReport = NoReport {title, text, icon};
    return out;
}

// True when any sheet block has a row list with at least one row. Blocks without data are skipped,
// and an empty sheet gives false.
bool AnnexOutput::hasRows() const
{
    for (const report::SheetBlock &b : sheet)
        if (b.data && b.data->rowCount() > 0)
            return true;
    return false;
}

// Returns the first option whose name matches exactly, case included, or nullptr when none does.
const AnnexOption *AnnexEntry::option(const QString &name) const
{
    for (const AnnexOption &o : options)
        if (o.name == name)
            return &o;
    return nullptr;
}

// Only options with a non-empty default appear, so flags are absent unless given; for Anexo IX
// this yields {kind: budget}.
AnnexOptions AnnexEntry::defaultOptions() const
{
    AnnexOptions o;
    for (const AnnexOption &opt : options)
        if (!opt.defaultValue.isEmpty())
            o.insert(opt.name, opt.defaultValue);
    return o;
}

namespace {

// An empty account means no filter and needs no check. Otherwise the account must exist in the
// database, and its trimmed form replaces the value given.
QString prepareAnexoI(db::Connection &connection, AnnexOptions &o)
{
    const QString conta = o.value(QStringLiteral("account")).trimmed();
    if (conta.isEmpty())
        return {};
    if (!bankAccountExists(connection, conta))
        return QStringLiteral("Conta bancária não encontrada: %1").arg(conta);
    o.insert(QStringLiteral("account"), conta);
    return {};
}

// Besides checking the unit, this stores its name under unit-name. That is the key a dialog fills
// from its own lookup, and the command line has no option for it.
QString prepareAnexoII(db::Connection &connection, AnnexOptions &o)
{
    const QString unit = o.value(QStringLiteral("unit")).trimmed();
    if (unit.isEmpty())
        return {};
    const std::optional<QString> nome = unitName(connection, unit);
    if (!nome)
        return QStringLiteral("Unidade/setor não encontrada: %1").arg(unit);
    o.insert(QStringLiteral("unit"), unit);
    o.insert(QStringLiteral("unit-name"), *nome);
    return {};
}

// Replaces the build that annexEntry made from the declaration with a build of the annex's own.
AnnexEntry withBuild(AnnexEntry entry, AnnexBuild build)
{
    entry.build = std::move(build);
    return entry;
}

// An annex that writes to the database, and its notes saying so.
AnnexEntry writing(AnnexEntry entry, const QString &waitNote, const QString &helpNote)
{
    entry.waitNote = waitNote;
    entry.helpNote = helpNote;
    entry.writesDatabase = true;
    return entry;
}

} // namespace

// Built once, on the first call, in catalogue order, which is also the order of the option lines
// in the general help.
const std::vector<AnnexEntry> &builtAnnexes()
{
    using K = AnnexOption::Kind;
    // Each AnnexOption is filled by position: name, kind, valueName, help, control, allowed,
    // defaultValue, maxLength, excludes, question. Anexo II's unit and by-entity list each other
    // in excludes. The last field of the VIII and XIII flags holds the question text those annexes
    // ask.
    static const std::vector<AnnexEntry> entries {
        annexEntry(anexoIDeclaration(),
            {{QStringLiteral("account"), K::Value, QStringLiteral("CONTA"),
                QStringLiteral("only this bank account"), QStringLiteral("edConta"), {}, {}, 12, {},
                {}}},
            prepareAnexoI),
        annexEntry(anexoIIDeclaration(),
            {{QStringLiteral("unit"), K::Value, QStringLiteral("CODE"),
                 QStringLiteral("only this unit/sector (nine digits, as typed)"),
                 QStringLiteral("EditCodDestino"), {}, {}, 9, {QStringLiteral("by-entity")}, {}},
                {QStringLiteral("by-entity"), K::Flag, {},
                    QStringLiteral("the chosen entity's units/sectors instead"),
                    QStringLiteral("RadioGroup1"), {}, {}, 0, {QStringLiteral("unit")}, {}}},
            prepareAnexoII),
        annexEntry(anexoIIIDeclaration()),
        annexEntry(anexoIVDeclaration()),
        annexEntry(anexoVDeclaration()),
        annexEntry(anexoVIDeclaration()),
        annexEntry(anexoVIIDeclaration(),
            {{QStringLiteral("cash-only"), K::Flag, {},
                QStringLiteral("cash accounts only (\"Só caixas\")"), QStringLiteral("RadioGroup1"),
                {}, {}, 0, {}, {}}}),
        annexEntry(anexoVIIIDeclaration(),
            {{QStringLiteral("hide-cancellations"), K::Flag, {},
                QStringLiteral("answer Yes: leave out the cancellation commitments (-)"), {}, {},
                {}, 0, {}, anexoVIIIQuestion()}}),
        // The check of unsplit payments informs before the report.
        withBuild(
            annexEntry(anexoIXDeclaration(),
                {{QStringLiteral("kind"), K::Value, QStringLiteral("KIND"),
                    QStringLiteral("budget, extra or both kinds of payment"),
                    QStringLiteral("chkOrcamentaria/chkExtra"),
                    {QStringLiteral("budget"), QStringLiteral("extra"), QStringLiteral("both")},
                    QStringLiteral("budget"), 0, {}, {}}}),
            anexoIX),
        writing(annexEntry(anexoXDeclaration()), anexoXWaitNote(), anexoXHelpNote()),
        annexEntry(anexoXIDeclaration()),
        annexEntry(anexoXIIIDeclaration(),
            {{QStringLiteral("all-years"), K::Flag, {},
                QStringLiteral("answer \"Sim\": list the commitments of every exercise too "
                               "(carried over, accounts 3211)"),
                {}, {}, {}, 0, {}, anexoXIIIQuestion()}}),
        annexEntry(anexoXVIDeclaration(),
            {{QStringLiteral("saldos"), K::Flag, {},
                QStringLiteral("\"Empenhos a Pagar\": Saldos instead of Inscrições"),
                QStringLiteral("RadioButton2"), {}, {}, 0, {}, {}}}),
    };
    return entries;
}

// The numeral is trimmed and compared without case; the first entry in catalogue order wins.
const AnnexEntry *findAnnex(const QString &numeral)
{
    for (const AnnexEntry &e : builtAnnexes())
        if (e.numeral.compare(numeral.trimmed(), Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// Fields follow CatalogueRow: anexo, demonstrativo, numeral, kind, waitWindow, showsFundLink,
// message. Elsewhere rows carry a path in the accounting module after a common first line, and the
// NotAvailable rows share one in-development text.
const std::vector<CatalogueRow> &catalogueRows()
{
    using K = CatalogueRow::Kind;
    const QString contas = QStringLiteral("Emitir Relatório pelo Módulo ::CONTAS::\r\n");
    const QString m4 = QStringLiteral("EM DESENVOLVIMENTO (DEMONSTRATIVO DE RECOLHIMENTO DAS "
                                      "CONTRIBUIÇÕES PREVIDENCIARIAS AO RPPS)");
    static const std::vector<CatalogueRow> rows {
        {"ANEXO I", "Conciliação Bancária", "I", K::Dialog, true, true, {}},
        {"ANEXO II", "Demonstrativo do Fluxo de Almoxarifado", "II", K::Dialog, true, false, {}},
        {"ANEXO III", "Demonstrativo Analítico", "III", K::PrintNow, true, true, {}},
        {"ANEXO IV", "Demostrativo Financeiro", "IV", K::PrintNow, true, true, {}},
        {"ANEXO V", "Demonstrativo da Execução da Receita Orçamentária", "V", K::PrintNow, true,
            true, {}},
        {"ANEXO VI", "Demonstrativo da Execução da Despesa Orçamentária", "VI", K::PrintNow, true,
            true, {}},
        {"ANEXO VII", "Demonstrativo da Conta Caixa", "VII", K::Dialog, true, true, {}},
        {"ANEXO VIII", "Relação de Empenhos Emitidos", "VIII", K::PrintNow, true, true, {}},
        {"ANEXO IX", "Relação de Pagamentos Realizados", "IX", K::Dialog, false, true, {}},
        {"ANEXO X", "Demonstrativos dos Créditos Adicionais", "X", K::PrintNow, true, true, {}},
        {"ANEXO XI", "Relação dos Contratos e Atos Jurídicos Análogos", "XI", K::PrintNow, true,
            true, {}},
        {"ANEXO XII", "Demonstrativo dos Adiantamentos Concedidos", "XII", K::Elsewhere, false,
            false, contas + QStringLiteral("Menu Relatórios> Opção> 16. Relação de Adiantamentos")},
        {"ANEXO XIII", "Relação de Restos a Pagar", "XIII", K::PrintNow, true, true, {}},
        {"ANEXO XIV", "Demonstrativo do Auxiílios, Contribuições e Subvenções", "XIV", K::Elsewhere,
            false, false,
            contas
                + QStringLiteral("Menu \"Relatórios\"> Opção> \"18. Relação do Auxílios, "
                                 "Subvenções ou Contratos\"")},
        {"ANEXO XV", "Relação de Convênios Firmados", "XV", K::Elsewhere, false, false,
            contas
                + QStringLiteral("Menu \"Cadastros Auxiliares\"> Opção> \"8 - Cadastro de "
                                 "Convênios\"> Botão> \"Imprimir\"")},
        {"ANEXO XVI", "Demonstrativo Financeiro Mensal dos Recursos do FUNDEB", "XVI", K::Dialog,
            true, false, {}},
        {"ANEXO XVII", "Demonstrativo de Recolhimento das Contribuições Previdenciárias ao ...",
            "XVII", K::NotAvailable, false, false, m4},
        {"ANEXO XVIII", "Demonstrativo das Transferências Recebidas dos Entes Consorciados",
            "XVIII", K::NotAvailable, false, false, m4},
    };
    return rows;
}

// Out-of-range rows give false. Anexo XII, an Elsewhere row, and XVII, a NotAvailable row, never
// count as built, whatever builtAnnexes holds.
bool catalogueRowBuilt(int row)
{
    const auto &rows = catalogueRows();
    if (row < 0 || size_t(row) >= rows.size())
        return false;
    const CatalogueRow &r = rows[size_t(row)];
    return (r.kind == CatalogueRow::Kind::Dialog || r.kind == CatalogueRow::Kind::PrintNow)
        && findAnnex(r.numeral) != nullptr;
}

// Out-of-range rows and rows not built show 2, Elsewhere rows show 3 before the build check, and
// built rows show 0.
int catalogueIcon(int row)
{
    const auto &rows = catalogueRows();
    if (row < 0 || size_t(row) >= rows.size())
        return 2;
    if (rows[size_t(row)].kind == CatalogueRow::Kind::Elsewhere)
        return 3;
    return catalogueRowBuilt(row) ? 0 : 2;
}

QString reportsCaption()
{
    return QStringLiteral("Relatórios");
}

QString inDevelopmentText()
{
    return QStringLiteral("EM DESENVOLVIMENTO");
}

// Only months 1..12 are kept, stored as "3" for March, not "03". Any other number removes the key,
// so the selection's month applies.
void setDialogMonth(AnnexOptions &options, int month)
{
    if (month >= 1 && month <= 12)
        options.insert(QStringLiteral("month"), QString::number(month));
    else
        options.remove(QStringLiteral("month"));
}

// Text that is not a number or lies outside 1..12 gives 0, and "03" parses as 3.
int dialogMonth(const AnnexOptions &options)
{
    bool ok = false;
    const int month = options.value(QStringLiteral("month")).toInt(&ok);
    return ok && month >= 1 && month <= 12 ? month : 0;
}

QString chooseMonthText()
{
    return QStringLiteral("Escolha o Mês de Referência !");
}

QString consolidatedOnlyText()
{
    return QStringLiteral("Este Anexo será Emitido apenas Consolidado!");
}

} // namespace mirax::annexes
