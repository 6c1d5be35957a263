#pragma once
// Anexo X, "Demonstrativos dos Créditos Adicionais": the decrees of additional credits of the
// month with the amounts they opened, by kind of credit (annulment, excess of revenue,
// surplus or credit operation; ordinary or special/extraordinary appropriation; reallocation),
// against the budget law's authorisation to supplement.
//
// Printing writes to the database: before anything is read, the flag ESPECIAL of every
// appropriation (all entities) is brought in line with its credit kind, in a transaction of
// its own that waits at most a few seconds for locks. When that fails nothing is printed and
// nothing of it stays. The page is then read in one snapshot of the books as that update left
// them, so the first print of a month and every later one show the same figures.

#include "annexes/annex_kit.h"

#include <QDate>
#include <QImage>

#include <memory>

namespace mirax::annexes {

// The four statements that bring DESDIS.ESPECIAL in line with DESDIS.CREDITO, in order.
QStringList anexoXFlagStatements();
// Runs them in one transaction waiting at most `lockTimeoutSeconds` for a lock, and commits;
// on any error all four are rolled back and the database's error is thrown (db::DbError).
void normaliseEspecial(db::Connection &connection, int lockTimeoutSeconds);
// How long a print waits for a lock on the flags.
constexpr int anexoXLockTimeoutSeconds = 10;

// What the wait window and --help say about it.
QString anexoXWaitNote();
QString anexoXHelpNote();

// PERCE as the law line prints it: plain, decimal comma, no trailing zeros ("30", "12,5").
QString anexoXPercent(Decimal<2> perce);

struct AnexoXLaw
{
    std::optional<qint64> lei; // PARAMORC's first row; nullopt without a row or a NULL LEI
    QDate dtlei;
    Decimal<2> perce; // PARAMORC.PERCE: the share of the revenue the law lets supplement
    Money revenue; // SUM(RECDIS.TOTOR) in scope
    QString leiText() const; // pLEI
    QString dateText() const; // pDATALEI
    QString revenueText() const; // pRECEITA
    QString supplementText() const; // pSUPLEM: "30%   ( 1.234,56 )"
};

struct AnexoXSupplemented
{
    Money amount; // S: the ordinary supplementations under the budget law
    Money dotac; // SUM(DESDIS.DOTAC) in scope
    Rate percent; // P: S as a percentage of DOTAC, three places; 0 when DOTAC sums to 0
    QString line() const; // "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: S  ( P% )"
};

struct AnexoXData
{
    QImage logo;
    ClientRecord client; // the signatures' names and roles
    OwnHeader header; // the page's own header
    AnexoXLaw law;
    AnexoXSupplemented supplemented;
    // By DTLAN, DECRETO: LEI, DTLEI, DECRETO, DTLAN, then ANULACAO, EXCESSO, CREDITO,
    // EXTRA_ANULACAO, EXTRA_EXCESSO, EXTRA_CREDITO, REMANEJAMENTO (0 when the decree has none).
    std::shared_ptr<report::DataSet> decrees;
    std::shared_ptr<report::DataSet> totals; // "TOTAIS": the seven sums of the printed lines
    std::shared_ptr<report::DataSet> lawLines; // LEI, RECEITA, SUPLEMENTACAO, SUPLEMENTADO
};

// The seven amount columns, in print order.
QStringList anexoXAmountColumns();

// Reads the logo, the law, the supplemented total, the decrees and their amounts.
AnexoXData readAnexoX(db::Transaction &tx, const AnnexSelection &selection, const NoOptions & = {});
// Brings the flags in line (committed), then reads in a snapshot of its own (readAnexoX), as
// a print does.
AnexoXData computeAnexoX(db::Connection &connection, const AnnexSelection &selection,
    int lockTimeoutSeconds = anexoXLockTimeoutSeconds);
void layoutAnexoX(report::Report &page, const AnexoXData &data, const AnnexFrame &frame);
const AnnexDeclaration<AnexoXData> &anexoXDeclaration();

} // namespace mirax::annexes
