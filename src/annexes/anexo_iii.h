#pragma once
// Anexo III, "Demonstrativo Analítico": the analytic trial balance of the diary (CONDIA) at the
// end of the chosen month, after the statement's own transfer entries between the fixed
// accounts of the systems (IE 1, 35 and 36). One line per account of the chart with entries
// and per synthetic account of the common chart; a total per accounting system over its
// two-character lines.
//
// The diary is read once, summed by account, entity and "before / in the month"; the transfer
// entries join those sums in memory and every line adds up the sums under its prefix, so the
// number of readings does not grow with the chart.

#include "annexes/annex_kit.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace mirax::annexes {

// The five amounts the transfer entries follow from, in cents.
struct AnexoIIITransferInputs
{
    qint64 a351 = 0; // 351101 on 1 January (IE 1, 2, 3): debits minus credits
    qint64 a361 = 0; // 361101 on 1 January (IE 1, 2, 3): credits minus debits
    qint64 r491 = 0; // 491101 up to the month's end: debits minus credits
    qint64 c122 = 0; // credits of 122101 up to the month's end
    qint64 d112 = 0; // debits of 112101 up to the month's end
};

// One transfer entry the statement adds to its copy of the diary. IE 1 and 36 are dated
// 1 January of the exercise, IE 35 the month's last day; they carry no entity.
struct AnexoIIITransfer
{
    QString balco;
    QString histo;
    qint64 debit = 0;
    qint64 credit = 0;
    int ie = 35;

    bool operator==(const AnexoIIITransfer &) const = default;
};

// The transfer entries in the order they are made: the opening transfer, the patrimonial and
// the economic transfers, the financial transfer.
std::vector<AnexoIIITransfer> anexoIIITransferEntries(const AnexoIIITransferInputs &in);

// The diary up to the month's end summed by account, entity (NULL as 0) and period side.
struct AnexoIIIDiarySum
{
    QString balco;
    int empresa = 0;
    bool before = false; // dated before the period's first day
    Money debit {};
    Money credit {};
};

// An account line as the chart gives it, before its amounts are worked out.
struct AnexoIIIAccount
{
    QString ordem; // the accounting system: first digit
    QString balco;
    QString nome;
    QString dc; // "D" debit; anything else is credit
    QString tip; // second digit
    int empresa = 0; // 0: synthetic line of the common chart
};

// Where the statement's readings come from. The database reader runs them in one transaction;
// tests put a reader of their own in its place.
class AnexoIIIReader
{
public:
    virtual ~AnexoIIIReader() = default;
    // "group-name/ code-name" of the chosen fund link, or empty.
    virtual QString fundLinkText() = 0;
    virtual std::vector<AnexoIIIDiarySum> diary() = 0;
    virtual AnexoIIITransferInputs transferInputs() = 0;
    // The lines in print order: system, nature, account, entity.
    virtual std::vector<AnexoIIIAccount> accounts() = 0;
};

class AnexoIIIDatabaseReader : public AnexoIIIReader
{
public:
    AnexoIIIDatabaseReader(db::Transaction &tx, const AnnexSelection &selection);
    QString fundLinkText() override;
    std::vector<AnexoIIIDiarySum> diary() override;
    AnexoIIITransferInputs transferInputs() override;
    std::vector<AnexoIIIAccount> accounts() override;

private:
    db::Transaction &m_tx;
    AnnexSelection m_s;
    // The summed diary, read once: the transfer inputs up to the month's end come from it too.
    std::optional<std::vector<AnexoIIIDiarySum>> m_diary;
};

// One printed line: the code cut to its significant prefix and the six amounts.
struct AnexoIIIRow
{
    AnexoIIIAccount account; // account.balco holds the prefix
    Money devAnt {}, creAnt {}, devMov {}, creMov {}, devSal {}, creSal {};
};

// The total of one accounting system over its two-character lines.
struct AnexoIIITotal
{
    QString ordem;
    Money devAnt {}, creAnt {}, devMov {}, creMov {}, devSal {}, creSal {};
};

struct AnexoIIIData
{
    std::vector<AnexoIIIRow> rows;
    std::vector<AnexoIIITotal> totals; // one per system, in print order
    std::vector<AnexoIIITransfer> transfers;
    QString fundLink; // the fund-link line of the header
    std::shared_ptr<report::DataSet> rowSet() const; // ORDEM .. CRESAL, GRUPO
    std::shared_ptr<report::DataSet> totalSet() const; // ORDEM and the six totals
};

// Before 2007 the statement exists only for all entities together: an entity chosen then is
// warned about and ignored. A blank exercise reads 0.
bool anexoIIIConsolidatedOnly(const AnnexSelection &selection);
// True when the readings keep to the chosen entity.
bool anexoIIIEntityCondition(const AnnexSelection &selection);

// The significant prefix of an account code: the whole code unless characters 5-6 are "00",
// otherwise the code cut after its last non-zero digit (its first character when all zero).
QString anexoIIIPrefix(const QString &balco);

AnexoIIIData computeAnexoIII(AnexoIIIReader &reader, const AnnexSelection &selection);
AnexoIIIData computeAnexoIII(
    db::Transaction &tx, const AnnexSelection &selection, const NoOptions & = {});

// The frame of Anexo III: consolidated when the entity is not a condition, the fund link
// the statement read.
void anexoIIIFrame(AnnexFrame &frame, AnexoIIIData &data, const ClientRecord &client,
    const AnnexSelection &selection, const NoOptions & = {});
void layoutAnexoIII(report::Report &page, const AnexoIIIData &data, const AnnexFrame &frame);
const AnnexDeclaration<AnexoIIIData> &anexoIIIDeclaration();

} // namespace mirax::annexes
